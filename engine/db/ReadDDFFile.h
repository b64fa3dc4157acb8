#pragma once
// Reading a data dictionary file into a dictionary.
class CDataDictionary;

// Reads the file with the record reader in the given mode (1: refuse files that are not
// dictionaries); on success the dictionary counts its entries. 1 when the file was read, 0 for
// any failure (the dictionary then holds what was read before it; callers read into a fresh
// dictionary and discard it). The checksum must point to writable storage.
int ReadDDFFile(const char* path, CDataDictionary* dictionary, int* checksum, int mode);
