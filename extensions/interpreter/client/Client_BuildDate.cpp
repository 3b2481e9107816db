#include "extensions/interpreter/client/Client_BuildDate.h"

// SOURCE_DATE_EPOCH, when the build was given one, so that builds stay the
// same bytes; else the extension's own moment.
double Client_BuildDay() {
#ifdef QZ_TESSLET_BUILD_EPOCH
  return QZ_TESSLET_BUILD_EPOCH / 86400.0 + 25569;
#else
  return 44578.0060282935;  // 17 January 2022, 00:08:40
#endif
}
