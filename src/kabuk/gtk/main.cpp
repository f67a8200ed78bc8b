// oskan-client: the Oskan Client launcher's window.
#include "kabuk/gtk/uygulama.hpp"

int main(int argc, char** argv) { return oskan::kabuk::calistir(argc, argv); }
