// Stands in for chrome.exe where only its file version matters: the version
// block beside this file is shaped as Chrome's own.
int main() { return 0; }
