#include "form/definitions.h"
