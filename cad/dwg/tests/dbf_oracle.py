# Reads a dBASE table with dbfread and prints its header date, its fields and its records, one
# line each, so that a test can compare them with what it wrote.
#   dbf_oracle.py <table.dbf>
import sys

from dbfread import DBF

table = DBF(sys.argv[1], encoding="cp850", char_decode_errors="strict")
print("date", table.date.isoformat())
for f in table.fields:
    print("field", f.name, f.type, f.length, f.decimal_count)
for record in table:
    print("record", "|".join("" if v is None else str(v) for v in record.values()))
