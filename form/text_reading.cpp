#include "form/text_reading.h"
