// Resource ids of K4Tprep.dll.
#pragma once

#define IDR_K4TPARSER 102  // registry script of K4TParser (type REGISTRY)
