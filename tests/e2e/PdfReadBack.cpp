// The print layer's PDF and barcode read-back helpers.
#include "../platform/print/PrintFixture.cpp"
