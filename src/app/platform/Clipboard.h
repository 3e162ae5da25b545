#pragma once
// The system clipboard for text. Tests install a recording fake with setInstance.

#include <QString>

class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // The clipboard in use: the system's unless another was installed.
    static Clipboard &instance();
    // Installs a clipboard (tests); nullptr restores the system's. The caller keeps ownership.
    static void setInstance(Clipboard *clipboard);

    // Puts the text on the clipboard; false when it did not take it.
    virtual bool setText(const QString &text) = 0;
};

// The system clipboard of a GUI application; without one (tools, some tests) nothing takes the text.
class SystemClipboard : public Clipboard
{
public:
    bool setText(const QString &text) override;
};
