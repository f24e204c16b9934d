// The colour engine's process-wide language for its parsers built natively (hwframe.cpp sets
// it at attach in the library): the English interface.
int g_hwJapanese = 0;
