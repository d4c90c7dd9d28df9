#include "app/OpenRequests.h"

#include "app/frmMyMDI.h"
#include "editor/Document.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"

void openRequested(frmMyMDI& main, const commandline::Request& request, const QByteArray& input,
                   const std::function<void(frmText*)>& opened) {
    for (const commandline::FileRequest& file : request.files) {
        QString path = file.path;
        Document* document = main.OpenPath(path);
        if (document && file.line > 0) document->text().goToLine(file.line - 1);
        if (opened && document) opened(document->view());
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
