// The level's recipe as units: one entry per unit it asks for, grouped by
// type in the order of allIngredientTypes (each count cut to a whole
// number once). The exit stairs and the level end both list it so.
#pragma once

class CGameFrame;
class CLocal;

CLocal Game_RecipeUnits(CGameFrame& g);
