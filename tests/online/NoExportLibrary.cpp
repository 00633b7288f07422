// A library that loads but lacks the CheckUpdate export.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 1;
}
