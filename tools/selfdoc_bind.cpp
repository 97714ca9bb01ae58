// Placeholder until the preparation tool is written.
int main() { return 1; }
