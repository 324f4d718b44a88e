// The content reader and the content check on any text: never a crash, and a document the
// reader accepts is judged by the check without trouble.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/BaseDataObject.h"
#include "data/ContentValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzSupport::Prepare();
    const auto text = FuzzSupport::Text(data, size);
    BaseDataObject catalogue;
    std::string error;
    if (BaseDataObject::Parse(text, catalogue, &error, false)) {
        ContentValidator::Validate(catalogue);
    } else if (error.empty()) {
        FuzzSupport::Fail("a refused content document gave no reason");
    }
    ContentValidator::Validate(text);
    return 0;
}
