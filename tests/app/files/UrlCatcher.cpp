// The catcher is header-only; this file lets the build generate its meta-object code.
#include "UrlCatcher.h"
