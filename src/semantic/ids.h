// The table ids of semantic analysis live beside the node model, whose cells hold them.
#pragma once

#include "ast/ids.h"
