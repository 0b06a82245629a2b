#!/usr/bin/env python3
"""Writes chapter_left_out.epub: an EPUB 3 book of three chapters in the
usual EPUB 3 form (an HTML document type, HTML named entities), the second
of which is not well-formed XML, so that a reader must leave it out and
read the others."""
import zipfile

CHAPTER = ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE html>\n'
           '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>{0}</title></head>'
           '<body><h1>{0}</h1><p>{1}</p></body></html>\n')
CHAPTERS = [
    ("one.xhtml", CHAPTER.format("Chapter&nbsp;One", "The first chapter is read.")),
    ("two.xhtml", CHAPTER.format("Chapter Two", "This <b>one is not <i>well</b> formed.</i>")),
    ("three.xhtml", CHAPTER.format("Chapter Three", "The third chapter is read too.")),
]
CONTAINER = ('<?xml version="1.0"?><container version="1.0" '
             'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
             '<rootfile full-path="EPUB/content.opf" media-type="application/oebps-package+xml"/>'
             '</rootfiles></container>')
items = "".join(f'<item id="c{i}" href="text/{name}" media-type="application/xhtml+xml"/>'
                for i, (name, _) in enumerate(CHAPTERS))
spine = "".join(f'<itemref idref="c{i}"/>' for i in range(len(CHAPTERS)))
PACKAGE = ('<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">'
           '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Left out</dc:title></metadata>'
           f'<manifest>{items}</manifest><spine>{spine}</spine></package>')

with zipfile.ZipFile("chapter_left_out.epub", "w") as book:
    book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", compress_type=zipfile.ZIP_STORED)
    book.writestr("META-INF/container.xml", CONTAINER, compress_type=zipfile.ZIP_DEFLATED)
    book.writestr("EPUB/content.opf", PACKAGE, compress_type=zipfile.ZIP_DEFLATED)
    for name, xhtml in CHAPTERS:
        book.writestr("EPUB/text/" + name, xhtml, compress_type=zipfile.ZIP_DEFLATED)
