// Gives a constant 1, using no input and no state.
int linesValue() { return 1; }
