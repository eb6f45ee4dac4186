#include "calc.h"
