// The function tables of the projection kinds by kind number.
#include "geodesy/engine/geo_projection_kinds.h"

// Maps a kind number to the module that fills its function table, and clears the modules' instance
// pools. geo_projection_table answers kinds 0 and 14 before it asks here, so neither has a case.
// An unknown number gives false and leaves the table unwritten.
bool geo_projection_kind_table(std::int16_t kind, projection_functions* t)
{
    switch (kind) {
    case 1: geo_albers_table(t); return true;
    case 2: geo_cassini_table(t); return true;
    case 3: geo_krovak_table(t); return true;
    case 4: geo_lcc_table(t); return true;
    case 5: geo_mercator_table(t); return true;
    case 6: geo_nzmg_table(t); return true;
    case 7: geo_occ_table(t); return true;
    case 8: geo_omerc_table(t); return true;
    case 9: geo_ostereo_table(t); return true;
    case 10: geo_plane_table(t); return true;
    case 11: geo_pstereo_table(t); return true;
    case 12: geo_rdstereo_table(t); return true;
    case 13: geo_sitecal_table(t); return true;
    case 15: geo_ukgrid_table(t); return true;
    case 16: geo_denmark_table(t); return true;
    case 17: geo_hungarian_table(t); return true;
    case 18: geo_dstereo_table(t); return true;
    default: return false;
    }
}

void geo_projection_kinds_reset()
{
    // Kinds 3, 6 and 12 declare no reset. For the plane and polar stereographic kinds, clearing
    // puts in_use back to 0, so instance numbers handed out earlier are no longer open.
    geo_albers_reset();
    geo_cassini_reset();
    geo_lcc_reset();
    geo_mercator_reset();
    geo_occ_reset();
    geo_omerc_reset();
    geo_ostereo_reset();
    geo_plane_reset();
    geo_pstereo_reset();
    geo_sitecal_reset();
    geo_ukgrid_reset();
    geo_denmark_reset();
    geo_hungarian_reset();
    geo_dstereo_reset();
}
