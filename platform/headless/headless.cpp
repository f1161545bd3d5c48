// Not built yet.
#include "platform/headless/headless.h"
