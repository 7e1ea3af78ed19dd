#pragma once
// A part row with only its level price and top level set, for the price tables of the tests.
#include "core/tables.h"

inline ButtonCons PriceRow(int64_t lv_up_coast, float lv_up_con, float lv_max) {
    ButtonCons row;
    row.LvUpCoast = lv_up_coast;
    row.LvUpCon = lv_up_con;
    row.LvMax = lv_max;
    return row;
}
