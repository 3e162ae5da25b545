// A small program the installer tests sign with test certificates (sign-installers.sh).
int main()
{
    return 0;
}
