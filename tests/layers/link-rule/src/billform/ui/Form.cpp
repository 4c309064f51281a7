// Gives a constant 2, using no input and no state.
int formValue() { return 2; }
