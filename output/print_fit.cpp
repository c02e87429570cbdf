#include "output/print_fit.h"
