#pragma once

// The kit's theme: palette and layer colours, font helpers, pixel helpers and painters, the brand
// mark and wordmark, and the title-case rule for captions.
#include "lx/look/Palette.h"
#include "lx/look/KitColours.h"
#include "lx/text/Fonts.h"
#include "lx/look/Painters.h"
#include "lx/look/Brand.h"
#include "lx/text/TitleCase.h"
