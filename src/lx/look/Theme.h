#pragma once

// The kit's theme: palette and layer colours, font helpers, pixel helpers and painters, the brand
// mark and wordmark, and the title-case rule for captions.
#include "lx/Palette.h"
#include "lx/KitColours.h"
#include "lx/Fonts.h"
#include "lx/Painters.h"
#include "lx/Brand.h"
#include "lx/TitleCase.h"
