// Readable type names for payload and listener log lines.
#include "core/events/EventPayload.h"

#include <cxxabi.h>

#include <cstdlib>

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails, the raw mangled name is returned instead.
    std::string name = (status == 0 && readable) ? readable : type.name();
    // The demangler allocates its result with malloc; name already holds a copy, and freeing null
    // does nothing.
    std::free(readable);
    return name;
}

std::string EventPayload::TypeName() const {
    if (!_ops) return "null";
    return DemangledTypeName(*_ops->Type);
}
