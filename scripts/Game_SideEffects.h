// The names of the six side effects, the global struct values the run
// script makes at start-up and the files that hand them out read.
#pragma once

#include "Files/Code/Code_Listing.h"

QZ_SHARED_VARIABLE(var_SE_BlackAndWhite, "SE_BlackAndWhite");
QZ_SHARED_VARIABLE(var_SE_NearSight, "SE_NearSight");
QZ_SHARED_VARIABLE(var_SE_MouseSight, "SE_MouseSight");
QZ_SHARED_VARIABLE(var_SE_TunnelVision, "SE_TunnelVision");
QZ_SHARED_VARIABLE(var_SE_BlindSpot, "SE_BlindSpot");
QZ_SHARED_VARIABLE(var_SE_Invisibility, "SE_Invisibility");
