<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ImageReceiver</name>
    <message>
        <source>Image dropped</source>
        <comment>Title of dialogue box</comment>
        <translation>Bild abgelegt</translation>
    </message>
    <message>
        <source>Image could not be opened</source>
        <comment>Message in a dialogue box</comment>
        <translation>Das Bild konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Loading images from the Internet</source>
        <translation>Bilder werden aus dem Internet geladen</translation>
    </message>
    <message>
        <source>Searching for larger image</source>
        <translation>Größeres Bild wird gesucht</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>OvApp</name>
    <message>
        <source>New version available</source>
        <comment>[all]</comment>
        <translation>Neue Version verfügbar</translation>
    </message>
    <message>
        <source>News Update</source>
        <comment>[all]</comment>
        <translation>Neuigkeiten</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <comment>[all]</comment>
        <translation>Später erinnern</translation>
    </message>
</context>
</TS>
