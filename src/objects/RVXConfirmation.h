#pragma once

#include <QString>

#include <functional>

// Yes/No questions asked by the model (removing a child from a tree node). The screens install a
// handler that shows the question; with none installed the answer is No, so nothing is destroyed.
using TRVXConfirmationHandler = std::function<bool(const QString& iQuestion)>;

void SetConfirmationHandler(TRVXConfirmationHandler iHandler);
bool ConfirmYesNo(const QString& iQuestion);
