#pragma once
// The receiver roles of a batch job and the names of their site and meteorological files
// (module "BCHSTN"). Roles are texts ("Base", "Remote") compared with case.

// Frees an old table and makes the empty one; 0 or -1.
int bchstn_init();
void bchstn_free();
// Stores a copy of the name, replacing the role's previous one; a new role gets the other name
// unset. 0, or -1 for a missing argument or no memory.
int bchstn_set_site_file(const char* role, const char* fileName);
int bchstn_set_met_file(const char* role, const char* fileName);
// The role's file name, or null.
const char* bchstn_site_file(const char* role);
const char* bchstn_met_file(const char* role);
