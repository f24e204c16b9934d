// Progress texts in the module's interface language (Shift-JIS for Japanese).
#include "rjcore.h"

const char* rjText(RjText which)
{
    static const char* const ja[] = {"印刷中...", "印刷中  [ %d %% - %d/%d ]", "ｼﾞｮﾌﾞを中止しています。",
                                     "ｼﾞｮﾌﾞを終了しています。"};
    static const char* const en[] = {"Output...", "Output  [ %d %% - %d/%d ]", "Abort job...", "End job..."};
    return (g_rjJapanese ? ja : en)[which];
}
