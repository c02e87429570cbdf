#include "app/safe_file_win32.h"
