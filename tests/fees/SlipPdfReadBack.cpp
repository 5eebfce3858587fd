// The print layer's PDF and barcode read-back helpers, shared with its own tests.
#include "../platform/print/PrintFixture.cpp"
