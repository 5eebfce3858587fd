#include "ClickLabel.h"
