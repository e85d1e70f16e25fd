#pragma once

#include <QString>

// The arithmetic of <#Evaluate(...)> tags: numbers (with "." as the decimal point and an optional
// exponent), + - * /, unary minus and plus, and brackets, with the usual precedence. Throws TRVXError
// saying where an expression goes wrong; a division by zero gives 0, as an empty cell would.
double EvaluateExpression(const QString& iExpression);
