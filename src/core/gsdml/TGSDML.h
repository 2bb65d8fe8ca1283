#pragma once

// The whole GSDML element model and its decoder.

#include "gsdml/GSDML_Diagnosis.h"
#include "gsdml/GSDML_IOData.h"
#include "gsdml/GSDML_Interface.h"
#include "gsdml/GSDML_Modules.h"
#include "gsdml/OwningList.h"
#include "gsdml/TextArena.h"
#include "gsdml/UPROFINET_GSDML_Decode.h"
