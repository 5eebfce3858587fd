#pragma once
// Rights per user and program: the letters A (add), U (update), D (delete), Q (query), P (print).
#include <QString>

// Replaces gUserRights with the user's letters for the program (trimmed, upper case, in order).
// A failed statement leaves no letter, so every question is refused.
void LoadUserRights(const QString& progId, const QString& userId);

// The letter an action word needs ("ADD" A, "UPDATE" U, "DELETE" D, "QUERY" / "FIRST" /
// "PREVIOUS" / "NEXT" / "LAST" / "BROWSE" Q, "PRINT" / "EXCEL" P, in any letter case); "" for others.
QString RightLetterOf(const QString& action);

// True when the action's letter is among the loaded letters. When refused and showMessage is
// true, the letter's refusal is shown ("無新增權限！" ..., title "檢查"). An unknown word is refused
// silently.
bool HasRight(const QString& action, bool showMessage);

// The save convention: any of Add, Update or Delete; otherwise "無存檔權限！" and false.
bool HasSaveRight();
