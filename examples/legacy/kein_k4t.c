This file has no language header, so the file-type test rejects it.
int x;
