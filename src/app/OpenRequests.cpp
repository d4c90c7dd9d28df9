#include "app/OpenRequests.h"

#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"

void openRequested(frmMyMDI& main, const commandline::Request& request, const QByteArray& input,
                   const std::function<void(frmText*)>& opened) {
    for (const commandline::FileRequest& file : request.files) {
        QString path = file.path;
        main.OpenPath(path);
        frmText* doc = main.activeDocument();
        if (file.line > 0 && doc && doc->caption().compare(path, Qt::CaseInsensitive) == 0)
            doc->RichTextBox1->goToLine(file.line - 1);
        if (opened) opened(doc);
    }
    if (request.readStandardInput) {
        main.mnuNew_Click();
        if (frmText* doc = main.activeDocument()) {
            textcodec::Format format;
            doc->RichTextBox1->setText(textcodec::decodeFile(input, &format));
            if (opened) opened(doc);
        }
    }
    if (main.isMinimized()) main.showNormal();
    main.raise();
    main.activateWindow();
}
