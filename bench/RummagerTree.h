#pragma once
// A generated web site for the rummager benchmark: HTML pages, style sheets and scripts in
// nested folders, a few long minified lines and a few binary files, the same on every run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <string>

class SiteGenerator {
public:
    explicit SiteGenerator(uint64_t seed = 0x5eed) : state(seed) {}

    // Writes `files` text files of about `bytes` in all under root, and `binaries` binary
    // files. Returns the bytes written.
    qint64 write(const QString& root, int files, qint64 bytes, int binaries) {
        qint64 written = 0;
        const qint64 perFile = bytes / files;
        for (int i = 0; i < files; ++i) {
            const QString dir = QStringLiteral("%1/section%2/part%3")
                                    .arg(root)
                                    .arg(i % 50, 2, 10, QLatin1Char('0'))
                                    .arg((i / 50) % 10);
            QDir().mkpath(dir);
            const int kind = i % 11; // 6 pages, 3 style sheets, 2 scripts in 11
            QByteArray body;
            QString name;
            const qint64 size = perFile / 2 + qint64(next() % uint64_t(perFile));
            if (kind < 6) {
                name = QStringLiteral("page%1.html").arg(i);
                body = page(size, i);
            } else if (kind < 9) {
                name = QStringLiteral("style%1.css").arg(i);
                body = styleSheet(size, i);
            } else {
                name = QStringLiteral("script%1.js").arg(i);
                body = script(size, i);
            }
            written += save(dir + '/' + name, body);
        }
        for (int i = 0; i < binaries; ++i) {
            QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
            const int size = 400 * 1024 + int(next() % (400 * 1024));
            while (png.size() < size) {
                const uint64_t r = next();
                png.append(reinterpret_cast<const char*>(&r), 8);
                // Text inside a binary must never be reported.
                if (next() % 5000 == 0) png.append("widget data-rare-token navbar-toggle");
            }
            QDir().mkpath(root + QStringLiteral("/images"));
            written += save(root + QStringLiteral("/images/photo%1.png").arg(i), png);
        }
        return written;
    }

    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }

private:
    static qint64 save(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return bytes.size();
    }

    const char* word() {
        static const char* const words[] = {
            "the",     "content", "page",    "section", "header",   "footer",  "item",    "list",
            "widget",  "button",  "menu",    "search",  "value",    "data",    "format",  "display",
            "margin",  "padding", "color",   "border",  "width",    "height",  "product", "service",
            "contact", "about",   "news",    "article", "author",   "comment", "reply",   "share",
            "follow",  "login",   "account", "profile", "settings", "gallery", "image",   "video",
            "title",   "summary", "details", "price",   "order",    "cart",    "checkout"};
        return words[next() % (sizeof words / sizeof *words)];
    }

    void sentence(QByteArray& out, int words) {
        for (int w = 0; w < words; ++w) {
            if (w) out += ' ';
            out += word();
        }
    }

    QByteArray page(qint64 size, int index) {
        QByteArray out;
        out.reserve(int(size + 512));
        out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        out += "<title>";
        sentence(out, 4);
        out += "</title>\n<link rel=\"stylesheet\" href=\"/assets/site.css\">\n";
        out += "<script src=\"https://cdn.example.org/assets/jquery_3.js\"></script>\n</head>\n";
        out +=
            "<body>\n<nav class=\"navbar\"><button class=\"navbar-toggle\">Menu</button></nav>\n";
        while (out.size() < size) {
            const uint64_t r = next() % 100;
            if (r < 55) {
                out += "<p class=\"text\">";
                sentence(out, 8 + int(next() % 14));
                out += "</p>\n";
            } else if (r < 70) {
                out += "<div class=\"";
                out += word();
                out += "-";
                out += word();
                out += "\" id=\"";
                out += word();
                out += QByteArray::number(int(next() % 1000));
                out += "\">\n";
            } else if (r < 80) {
                out += "<a href=\"https://www.example.org/";
                out += word();
                out += "/";
                out += word();
                out += ".html\">";
                sentence(out, 3);
                out += "</a>\n";
            } else if (r < 85) {
                out += "<img src=\"/images/";
                out += word();
                out += ".png\" alt=\"";
                sentence(out, 2);
                out += "\">\n";
            } else if (r < 88) {
                out += "<script src=\"https://cdn.example.org/assets/";
                out += word();
                out += "_";
                out += QByteArray::number(int(next() % 100));
                out += ".js\"></script>\n";
            } else if (r < 90) {
                out += "<button class=\"NavBar-Toggle ";
                out += word();
                out += "\">";
                out += word();
                out += "</button>\n";
            } else {
                out += "</div>\n";
            }
        }
        if (index % 997 == 0) out += "<p data-rare-token=\"1\">a rare marker</p>\n";
        out += "</body>\n</html>\n";
        return out;
    }

    QByteArray styleSheet(qint64 size, int index) {
        QByteArray out;
        out.reserve(int(size + 256));
        while (out.size() < size) {
            out += '.';
            out += word();
            out += '-';
            out += word();
            out += " {\n  ";
            out += word();
            out += ": ";
            out += QByteArray::number(int(next() % 40));
            out += "px;\n  color: #";
            out += QByteArray::number(int(next() % 0xffffff), 16);
            out += ";\n}\n";
            if (next() % 50 == 0) out += ".navbar-toggle { display: none; }\n";
        }
        if (index % 1009 == 0) out += "/* data-rare-token */\n";
        return out;
    }

    QByteArray script(qint64 size, int index) {
        QByteArray out;
        out.reserve(int(size + 256));
        // One minified line of a few kilobytes to start with, as bundles have.
        out += "!function(e){";
        for (int i = 0; i < 200; ++i) {
            out += "var ";
            out += word();
            out += i % 7 ? "=e." : "=widget.";
            out += word();
            out += ";";
        }
        out += "}(window);\n";
        while (out.size() < size) {
            out += "function ";
            out += word();
            out += '_';
            out += word();
            out += "(value) {\n  return value.";
            out += word();
            out += " + \"";
            sentence(out, 4);
            out += "\";\n}\n";
        }
        if (index % 1013 == 0) out += "// data-rare-token\n";
        return out;
    }

    uint64_t state;
};
