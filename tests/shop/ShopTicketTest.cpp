#include "ShopEnv.h"
