#include "form/image_rules.h"
