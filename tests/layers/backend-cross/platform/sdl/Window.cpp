// One backend using another: the layer check must refuse this tree.
#include "platform/headless/Pointer.h"
