#include "app/workspace.h"
