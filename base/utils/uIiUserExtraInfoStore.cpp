// The unit declares interfaces only.
#include "base/utils/uIiUserExtraInfoStore.h"
