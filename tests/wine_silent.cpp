// Prints nothing and exits 0, as a 32-bit program does under a Wine that
// lacks 32-bit support. The wine runner must count that as a failure.
int main() { return 0; }
