#pragma once

#include "objects/RVXObjectSaver.h"

#include <memory>

// Deep-copies an object tree: writes it as text, gives every written object a fresh identifier
// throughout the text, and reads the text back. The copy belongs to the caller.
class TRVXObjectCopier : public TRVXObjectSaver
{
public:
    static std::unique_ptr<TRVXSaveableObject> CopyObject(TRVXSaveableObject* iRVXObject);

    template <class T> static std::unique_ptr<T> CopyObjectAs(T* iRVXObject)
    {
        std::unique_ptr<TRVXSaveableObject> copy = CopyObject(iRVXObject);
        if (auto* typed = dynamic_cast<T*>(copy.get())) {
            copy.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

    std::unique_ptr<TRVXSaveableObject> CopyRVXObject(TRVXSaveableObject* iRVXObject);

protected:
    void ObjectWritten(TRVXSaveableObject* obj) override;

private:
    void RenewIdentifiers();

    TRVXSaveableObject* FObjectToCopy = nullptr;
    QStringList FstrlRVXIDs;
    QString FObjectText; // the tree as text, identifiers renewed before it is read back
};
