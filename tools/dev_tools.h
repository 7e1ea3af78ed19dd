#pragma once
// Makes the developer tools' components known to scene files: the workbook converter, the
// debug console and the page-panel framework's development pages.
void RegisterDevToolComponents();
