; Names the service tool's language file (a file beside the program).
[LANGUAGE]
LanguageFile=englishService.ctl
