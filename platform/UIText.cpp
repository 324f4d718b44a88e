// Text: the few computations that need no font.
#include "platform/UIText.h"

#include <algorithm>

int Text::ExplicitLineCount() const {
    if (_text.empty()) return 0;
    return 1 + static_cast<int>(std::count(_text.begin(), _text.end(), '\n'));
}
