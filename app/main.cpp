// Temporary entry until the engine core lands.
int main() { return 0; }
