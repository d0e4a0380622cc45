/* winprog: the product program that winsetup installs: it does nothing; its version resource says 9.02.05. */

int main(void) {
    return 0;
}
