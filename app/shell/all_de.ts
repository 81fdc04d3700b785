<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ArrowTool</name>
    <message>
        <source>Select Tool</source>
        <translation>Auswahlwerkzeug</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>&lt;p&gt;Use to select and activate objects such as </source>
        <translation>&lt;p&gt;Zum Auswählen und Aktivieren von Objekten wie </translation>
    </message>
    <message>
        <source>&lt;b&gt;Patches&lt;/b&gt; and </source>
        <translation>&lt;b&gt;Bereichen&lt;/b&gt; und </translation>
    </message>
    <message>
        <source>&lt;b&gt;Forced Edges&lt;/b&gt; within an image.&lt;/p&gt;</source>
        <translation>&lt;b&gt;erzwungenen Kanten&lt;/b&gt; im Bild.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AxisWidget</name>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Non RGB</source>
        <translation>Nicht RGB</translation>
    </message>
    <message>
        <source>Frequency (</source>
        <translation>Häufigkeit (</translation>
    </message>
</context>
<context>
    <name>BackgroundPicker</name>
    <message>
        <source>Primary Background</source>
        <translation>Primärer Hintergrund</translation>
    </message>
    <message>
        <source>Secondary Background</source>
        <translation>Sekundärer Hintergrund</translation>
    </message>
    <message>
        <source>Select the background color</source>
        <translation>Hintergrundfarbe wählen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Background Picker&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Choose the color of the background for areas under the delete mask which will appear as background in the &lt;b&gt;Cut-out view&lt;/b&gt; or in a &lt;b&gt;Preview Cut-out&lt;/b&gt;.&lt;/p&gt;&lt;p&gt;You can choose a color by clicking the colored square towards the bottom of the tool palette. Alternatively you can swap back and forth to a checkerboard background using the swap arrow.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Hintergrundwähler&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wählen Sie die Hintergrundfarbe für Bereiche unter der Löschen-Maske; sie erscheinen in der &lt;b&gt;Freisteller-Ansicht&lt;/b&gt; oder in einer &lt;b&gt;Freisteller-Vorschau&lt;/b&gt; als Hintergrund.&lt;/p&gt;&lt;p&gt;Eine Farbe wählen Sie durch Klicken auf das farbige Quadrat im unteren Teil der Werkzeugpalette. Mit dem Tauschpfeil können Sie stattdessen zu einem Schachbrett-Hintergrund und wieder zurück wechseln.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>BlendingOptions</name>
    <message>
        <source>Foreground Override</source>
        <translation>Vordergrund erzwingen</translation>
    </message>
    <message>
        <source>Background Override</source>
        <translation>Hintergrund erzwingen</translation>
    </message>
</context>
<context>
    <name>BrushingTool</name>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Brush size for painting masks %1</source>
        <translation>Pinselgröße zum Malen von Masken %1</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Brush Size&lt;/b&gt; ( [ ] )&lt;/p&gt;&lt;p&gt;To change a brush size drag the &lt;b&gt;Size&lt;/b&gt; slider or enter a value. Alternatively use the short-cut &amp;lsquo;[&amp;rsquo; and &amp;lsquo;]&amp;rsquo; keys for quick adjustments.&lt;/p&gt;&lt;p&gt;The brush cursor is displayed at the center of your image while you adjust the size slider so that you can see exactly how large your brush will be.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Note:&lt;/i&gt;&lt;/b&gt; When using a &lt;b&gt;Wacom&lt;/b&gt; tablet, pen pressure determines brush size.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Pinselgröße&lt;/b&gt; ( [ ] )&lt;/p&gt;&lt;p&gt;Um die Pinselgröße zu ändern, ziehen Sie den Regler &lt;b&gt;Größe&lt;/b&gt; oder geben einen Wert ein. Für schnelle Anpassungen können Sie auch die Tasten &amp;lsquo;[&amp;rsquo; und &amp;lsquo;]&amp;rsquo; verwenden.&lt;/p&gt;&lt;p&gt;Während Sie den Größenregler verstellen, wird die Pinselspitze in der Bildmitte angezeigt, damit Sie genau sehen, wie groß Ihr Pinsel wird.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Hinweis:&lt;/i&gt;&lt;/b&gt; Bei Verwendung eines &lt;b&gt;Wacom&lt;/b&gt;-Tabletts bestimmt der Stiftdruck die Pinselgröße.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Determines how far your mask selections will grow</source>
        <translation>Bestimmt, wie weit sich Ihre Maskenauswahl ausbreitet</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Brush Strength&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Determines how far your brush strokes will &amp;lsquo;grow&amp;rsquo;.&lt;/p&gt;&lt;p&gt;A &lt;b&gt;Strength&lt;/b&gt; of greater than zero may flood-fill into other objects similar in color and texture. The greater the strength, the less similar an object has to be for it to be filled.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Pinselstärke&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Bestimmt, wie weit sich Ihre Pinselstriche &amp;lsquo;ausbreiten&amp;rsquo;.&lt;/p&gt;&lt;p&gt;Bei einer &lt;b&gt;Stärke&lt;/b&gt; über null kann die Füllung auf andere Objekte ähnlicher Farbe und Struktur übergreifen. Je größer die Stärke, desto weniger ähnlich muss ein Objekt sein, um gefüllt zu werden.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>CleanTool</name>
    <message>
        <source>Clean Tool</source>
        <translation>Bereinigungswerkzeug</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>&lt;p&gt;Use to fill small holes in a larger masked area to make it continuous.&lt;/p&gt;&lt;p&gt;Click on the mask you want to be filled. The tool &lt;b&gt;Strength&lt;/b&gt; determines how big the filled holes must be to be filled automatically.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Füllt kleine Löcher in einem größeren maskierten Bereich, damit er zusammenhängend wird.&lt;/p&gt;&lt;p&gt;Klicken Sie auf die Maske, die gefüllt werden soll. Die &lt;b&gt;Stärke&lt;/b&gt; des Werkzeugs bestimmt, bis zu welcher Größe Löcher automatisch gefüllt werden.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Maximum size of the holes that will be filled</source>
        <translation>Höchstgröße der Löcher, die gefüllt werden</translation>
    </message>
</context>
<context>
    <name>ColourDisplay</name>
    <message>
        <source>Gray background</source>
        <translation>Grauer Hintergrund</translation>
    </message>
    <message>
        <source>Yellow background</source>
        <translation>Gelber Hintergrund</translation>
    </message>
    <message>
        <source>Blue background</source>
        <translation>Blauer Hintergrund</translation>
    </message>
</context>
<context>
    <name>ColourWorkspace</name>
    <message>
        <source>Add Keep Mask to selected colors</source>
        <translation>Behalten-Maske auf ausgewählte Farben anwenden</translation>
    </message>
    <message>
        <source>Add Delete Mask to selected colors</source>
        <translation>Löschen-Maske auf ausgewählte Farben anwenden</translation>
    </message>
    <message>
        <source>Add Blend Mask to selected colors</source>
        <translation>Überblendmaske auf ausgewählte Farben anwenden</translation>
    </message>
    <message>
        <source>Remove mask(s) from selected colors </source>
        <translation>Maske(n) von ausgewählten Farben entfernen </translation>
    </message>
    <message>
        <source>Change vertical axis type</source>
        <translation>Art der vertikalen Achse ändern</translation>
    </message>
    <message>
        <source>Click+Drag to select colors</source>
        <translation>Klicken und ziehen, um Farben auszuwählen</translation>
    </message>
    <message>
        <source>Current horizontal axis type</source>
        <translation>Aktuelle Art der horizontalen Achse</translation>
    </message>
    <message>
        <source>Change horizontal axis type</source>
        <translation>Art der horizontalen Achse ändern</translation>
    </message>
    <message>
        <source>Show histogram mode</source>
        <translation>Histogramm-Modus anzeigen</translation>
    </message>
    <message>
        <source>Show 2D color map</source>
        <translation>2D-Farbkarte anzeigen</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>Coarse</source>
        <translation>Grob</translation>
    </message>
    <message>
        <source>Set Color Workspace resolution</source>
        <translation>Auflösung der Farb-Arbeitsfläche einstellen</translation>
    </message>
    <message>
        <source>Fine</source>
        <translation>Fein</translation>
    </message>
    <message>
        <source>Views:</source>
        <translation>Ansichten:</translation>
    </message>
    <message>
        <source>Show unassigned colors</source>
        <translation>Farben ohne Maske anzeigen</translation>
    </message>
    <message>
        <source>Show Keep colors</source>
        <translation>Behalten-Farben anzeigen</translation>
    </message>
    <message>
        <source>Show Delete colors</source>
        <translation>Löschen-Farben anzeigen</translation>
    </message>
    <message>
        <source>Show Blend colors</source>
        <translation>Überblend-Farben anzeigen</translation>
    </message>
    <message>
        <source>Add blend mask automatically</source>
        <translation>Überblendmaske automatisch hinzufügen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Color Workspace&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Displays colors from the Patch or whole image. This is a useful tool for making fine mask selections.&lt;/p&gt;&lt;p&gt;To make a selection in the Color Workspace, click and drag over the area of interest. The selection will be highlighted in yellow in the Color Workspace &lt;b&gt;&lt;i&gt;and&lt;/i&gt;&lt;/b&gt; in the image. To add further selections hold down the &lt;b&gt;Shift&lt;/b&gt; key while dragging the mouse, to subtract from selections hold down &lt;b&gt;Alt&lt;/b&gt; while dragging the mouse.&lt;/p&gt;&lt;p&gt;Assign your selection to a Mask by clicking the appropriate &amp;lsquo;mask bucket&amp;rsquo; icon.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; For very fine selections, consider moving the Color Workspace &lt;b&gt;Resolution&lt;/b&gt; slider to &amp;lsquo;Fine&amp;rsquo;. Also remember to check that you have the right &lt;b&gt;Views&lt;/b&gt; open&amp;mdash;e.g., to see colors that have not been assigned a mask, make sure the &lt;b&gt;Unassigned View&lt;/b&gt; icon is turned on.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Farb-Arbeitsfläche&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Zeigt die Farben des Bereichs oder des ganzen Bildes. Sie ist ein nützliches Werkzeug für eine feine Maskenauswahl.&lt;/p&gt;&lt;p&gt;Um in der Farb-Arbeitsfläche eine Auswahl zu treffen, klicken und ziehen Sie über den gewünschten Abschnitt. Die Auswahl wird in der Farb-Arbeitsfläche &lt;b&gt;&lt;i&gt;und&lt;/i&gt;&lt;/b&gt; im Bild gelb hervorgehoben. Halten Sie beim Ziehen die &lt;b&gt;Umschalttaste&lt;/b&gt; gedrückt, um weitere Auswahlen hinzuzufügen, oder &lt;b&gt;Alt&lt;/b&gt;, um von der Auswahl abzuziehen.&lt;/p&gt;&lt;p&gt;Weisen Sie Ihre Auswahl einer Maske zu, indem Sie auf das passende &amp;lsquo;Maskeneimer&amp;rsquo;-Symbol klicken.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Für sehr feine Auswahlen schieben Sie den Regler &lt;b&gt;Auflösung&lt;/b&gt; der Farb-Arbeitsfläche in Richtung &amp;lsquo;Fein&amp;rsquo;. Prüfen Sie auch, ob die richtigen &lt;b&gt;Ansichten&lt;/b&gt; eingeschaltet sind&amp;mdash;um z.&amp;nbsp;B. Farben ohne Maske zu sehen, muss das Symbol &lt;b&gt;Ansicht ohne Maske&lt;/b&gt; eingeschaltet sein.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Assign to Masks&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Having made a selection(s) in the &lt;b&gt;Color Workspace&lt;/b&gt;, assign your selection to a Mask using the &amp;lsquo;bucket&amp;rsquo; icons below:&lt;/p&gt;&lt;ul&gt;&lt;li&gt; Add &lt;b&gt;Keep Mask&lt;/b&gt; to selection.&lt;/li&gt;&lt;li&gt; Add &lt;b&gt;Delete Mask&lt;/b&gt; to selection.&lt;/li&gt;&lt;li&gt; Add &lt;b&gt;Blend Mask&lt;/b&gt; to selection.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Note:&lt;/i&gt;&lt;/b&gt; Below the above &amp;lsquo;bucket&amp;rsquo; icons in the Color Workspace there is a &amp;lsquo;blank&amp;rsquo; bucket. Use this to clear all masks from a selection in the Color Workspace.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Masken zuweisen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wenn Sie in der &lt;b&gt;Farb-Arbeitsfläche&lt;/b&gt; eine oder mehrere Auswahlen getroffen haben, weisen Sie sie mit den &amp;lsquo;Eimer&amp;rsquo;-Symbolen unten einer Maske zu:&lt;/p&gt;&lt;ul&gt;&lt;li&gt; &lt;b&gt;Behalten-Maske&lt;/b&gt; auf die Auswahl anwenden.&lt;/li&gt;&lt;li&gt; &lt;b&gt;Löschen-Maske&lt;/b&gt; auf die Auswahl anwenden.&lt;/li&gt;&lt;li&gt; &lt;b&gt;Überblendmaske&lt;/b&gt; auf die Auswahl anwenden.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Hinweis:&lt;/i&gt;&lt;/b&gt; Unter diesen &amp;lsquo;Eimer&amp;rsquo;-Symbolen liegt in der Farb-Arbeitsfläche ein &amp;lsquo;leerer&amp;rsquo; Eimer. Damit entfernen Sie alle Masken von einer Auswahl in der Farb-Arbeitsfläche.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Resolution&lt;/b&gt;&lt;/p&gt;&lt;p&gt;When working on intricate areas needing more precise masking, move the slider to the right (towards &amp;lsquo;Fine&amp;rsquo;). This will produce more detail within the histogram / 2D color chart.&lt;p&gt;&lt;p&gt;Moving the slider in the other direction has the opposite effect. &amp;lsquo;Coarse&amp;rsquo; settings are best for less complicated images or those where the distinction between foreground and background are more obvious.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Auflösung&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wenn Sie an verwinkelten Stellen genauer maskieren müssen, schieben Sie den Regler nach rechts (in Richtung &amp;lsquo;Fein&amp;rsquo;). Das Histogramm bzw. die 2D-Farbkarte zeigt dann mehr Einzelheiten.&lt;p&gt;&lt;p&gt;Schieben in die andere Richtung bewirkt das Gegenteil. &amp;lsquo;Grobe&amp;rsquo; Einstellungen eignen sich am besten für einfachere Bilder oder solche, bei denen Vordergrund und Hintergrund deutlich verschieden sind.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;View from Masks&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Control what masks(either in a Patch or for full image) are shown in the Color Workspace. All of the options below may be viewed together.&lt;/p&gt;&lt;ul&gt;&lt;li&gt; View areas with no mask assigned.&lt;/li&gt;&lt;li&gt; View areas assigned to &lt;b&gt;Keep Mask&lt;/b&gt;.&lt;/li&gt;&lt;li&gt; View areas assigned to &lt;b&gt;Delete Mask&lt;/b&gt;.&lt;/li&gt;&lt;li&gt; View areas assigned to &lt;b&gt;Blend Mask&lt;/b&gt;.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Ansicht nach Masken&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Legt fest, welche Masken (in einem Bereich oder im ganzen Bild) in der Farb-Arbeitsfläche angezeigt werden. Alle folgenden Optionen lassen sich gemeinsam einschalten.&lt;/p&gt;&lt;ul&gt;&lt;li&gt; Stellen ohne zugewiesene Maske anzeigen.&lt;/li&gt;&lt;li&gt; Stellen mit &lt;b&gt;Behalten-Maske&lt;/b&gt; anzeigen.&lt;/li&gt;&lt;li&gt; Stellen mit &lt;b&gt;Löschen-Maske&lt;/b&gt; anzeigen.&lt;/li&gt;&lt;li&gt; Stellen mit &lt;b&gt;Überblendmaske&lt;/b&gt; anzeigen.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Mode&lt;/b&gt;&lt;/p&gt;&lt;p&gt;&lt;b&gt;Histogram:&lt;/b&gt; Maps selected area along horizontal axis (Photoshop behavior) in vertical columns. The map is divided into small ranges. Selections in Histogram mode are made by selecting columns along the horizontal axis (Photoshop behaviour).&lt;/p&gt;&lt;p&gt;&lt;b&gt;2D Color Map:&lt;/b&gt; Maps selected area&amp;rsquo;s color properties on both the horizontal and vertical axes. Selections in the 2D Color Map mode are made by clicking and dragging a marquee over the area of interest.&lt;/p&gt;&lt;p&gt;Each selection will be highlighted in yellow in the Color Workspace &lt;b&gt;&lt;i&gt;and&lt;/i&gt;&lt;/b&gt; in the image. To add to selections hold down the &lt;b&gt;Shift&lt;/b&gt; key while dragging the mouse, to subtract hold down &lt;b&gt;Alt&lt;/b&gt; while dragging the mouse.&lt;/p&gt;&lt;p&gt;Assign your selection to a Mask by clicking the appropriate &amp;lsquo;mask bucket&amp;rsquo; icon.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; For very fine selections moving the &lt;b&gt;Color Workspace Resolution&lt;/b&gt; slider to fine.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Modus&lt;/b&gt;&lt;/p&gt;&lt;p&gt;&lt;b&gt;Histogramm:&lt;/b&gt; Bildet den ausgewählten Abschnitt entlang der horizontalen Achse in senkrechten Säulen ab (wie in Photoshop). Die Darstellung ist in kleine Wertebereiche unterteilt. Im Histogramm-Modus wählen Sie Säulen entlang der horizontalen Achse aus (wie in Photoshop).&lt;/p&gt;&lt;p&gt;&lt;b&gt;2D-Farbkarte:&lt;/b&gt; Bildet die Farbeigenschaften des ausgewählten Abschnitts auf der horizontalen und der vertikalen Achse ab. Im Modus 2D-Farbkarte wählen Sie aus, indem Sie einen Auswahlrahmen über den gewünschten Abschnitt ziehen.&lt;/p&gt;&lt;p&gt;Jede Auswahl wird in der Farb-Arbeitsfläche &lt;b&gt;&lt;i&gt;und&lt;/i&gt;&lt;/b&gt; im Bild gelb hervorgehoben. Halten Sie beim Ziehen die &lt;b&gt;Umschalttaste&lt;/b&gt; gedrückt, um zur Auswahl hinzuzufügen, oder &lt;b&gt;Alt&lt;/b&gt;, um abzuziehen.&lt;/p&gt;&lt;p&gt;Weisen Sie Ihre Auswahl einer Maske zu, indem Sie auf das passende &amp;lsquo;Maskeneimer&amp;rsquo;-Symbol klicken.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Für sehr feine Auswahlen den Regler &lt;b&gt;Auflösung der Farb-Arbeitsfläche&lt;/b&gt; in Richtung &amp;lsquo;Fein&amp;rsquo; schieben.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Horizontal Axis&lt;/b&gt;&lt;/p&gt;&lt;p&gt;You can select a property to show on the &lt;b&gt;Graph Horizontal&lt;/b&gt; axis using the drop down menu.&lt;/p&gt;&lt;p&gt;The following properties can be mapped: Red, Green, Blue color component, Hue, Lightness and Saturation.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; In &lt;b&gt;2D Map Mode&lt;/b&gt; you cannot map the same property on both &lt;b&gt;Graph&lt;/b&gt; axes&amp;mdash;changing one will occasionally change the other. In &lt;b&gt;Histogram Mode&lt;/b&gt; the vertical &lt;b&gt;Graph&lt;/b&gt; axis always shows frequency.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Horizontale Achse&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Über das Aufklappmenü wählen Sie, welche Eigenschaft auf der &lt;b&gt;horizontalen Diagrammachse&lt;/b&gt; abgebildet wird.&lt;/p&gt;&lt;p&gt;Folgende Eigenschaften lassen sich abbilden: die Farbanteile Rot, Grün und Blau sowie Farbton, Helligkeit und Sättigung.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Im &lt;b&gt;2D-Kartenmodus&lt;/b&gt; lässt sich dieselbe Eigenschaft nicht auf beiden &lt;b&gt;Diagrammachsen&lt;/b&gt; abbilden&amp;mdash;das Ändern der einen Achse ändert daher manchmal auch die andere. Im &lt;b&gt;Histogramm-Modus&lt;/b&gt; zeigt die vertikale &lt;b&gt;Diagrammachse&lt;/b&gt; immer die Häufigkeit.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Vertical Axis&lt;/b&gt;&lt;/p&gt;&lt;p&gt;You can select a property to show on the &lt;b&gt;Graph Vertical&lt;/b&gt; axis using the drop down menu.&lt;/p&gt;&lt;p&gt;The following properties can be mapped: Red, Green, Blue color component, Hue, Lightness and Saturation.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; In &lt;b&gt;2D Map Mode&lt;/b&gt; you cannot map the same property on both &lt;b&gt;Graph&lt;/b&gt; axes&amp;mdash;changing one will occasionally change the other. In &lt;b&gt;Histogram Mode&lt;/b&gt; the vertical &lt;b&gt;Graph&lt;/b&gt; axis always shows frequency.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Vertikale Achse&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Über das Aufklappmenü wählen Sie, welche Eigenschaft auf der &lt;b&gt;vertikalen Diagrammachse&lt;/b&gt; abgebildet wird.&lt;/p&gt;&lt;p&gt;Folgende Eigenschaften lassen sich abbilden: die Farbanteile Rot, Grün und Blau sowie Farbton, Helligkeit und Sättigung.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Im &lt;b&gt;2D-Kartenmodus&lt;/b&gt; lässt sich dieselbe Eigenschaft nicht auf beiden &lt;b&gt;Diagrammachsen&lt;/b&gt; abbilden&amp;mdash;das Ändern der einen Achse ändert daher manchmal auch die andere. Im &lt;b&gt;Histogramm-Modus&lt;/b&gt; zeigt die vertikale &lt;b&gt;Diagrammachse&lt;/b&gt; immer die Häufigkeit.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ColourWorkspaceSelectTool</name>
    <message>
        <source>Color Sampler</source>
        <translation>Farbpipette</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>&lt;p&gt;Use the Color Sampler to select colors &lt;b&gt;&lt;i&gt;from the image &lt;/i&gt;&lt;/b&gt;(either the whole image or from a Patch) using the &amp;lsquo;eye-dropper&amp;rsquo; and to see those selections appear highlighted in the Color Workspace.&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Hold down Shift to add to selections.&lt;/li&gt;&lt;li&gt;Hold down Alt to remove from selections&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Note&lt;/i&gt;&lt;/b&gt;: This slider is the same as the Color Workspace Resolution slider&amp;mdash;both are synchronized, they move together.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; For very fine selections consider moving the &lt;b&gt;Resolution&lt;/b&gt; slider in the Tool Options to &amp;lsquo;Fine&amp;rsquo;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Mit der Farbpipette wählen Sie Farben &lt;b&gt;&lt;i&gt;aus dem Bild &lt;/i&gt;&lt;/b&gt;(aus dem ganzen Bild oder aus einem Bereich) aus und sehen diese Auswahl hervorgehoben in der Farb-Arbeitsfläche.&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Umschalttaste gedrückt halten, um zur Auswahl hinzuzufügen.&lt;/li&gt;&lt;li&gt;Alt gedrückt halten, um aus der Auswahl zu entfernen&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Hinweis&lt;/i&gt;&lt;/b&gt;: Dieser Regler ist derselbe wie der Auflösungsregler der Farb-Arbeitsfläche&amp;mdash;beide sind gekoppelt und bewegen sich gemeinsam.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Für sehr feine Auswahlen schieben Sie den Regler &lt;b&gt;Auflösung&lt;/b&gt; in den Werkzeugoptionen in Richtung &amp;lsquo;Fein&amp;rsquo;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Resolution: </source>
        <translation>Auflösung: </translation>
    </message>
    <message>
        <source>Coarse  </source>
        <translation>Grob  </translation>
    </message>
    <message>
        <source>   Fine</source>
        <translation>   Fein</translation>
    </message>
</context>
<context>
    <name>CommonBlendOptsWidget</name>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1&amp;mdash;%2&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;%1&amp;mdash;%2&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1&amp;mdash;%2&lt;/b&gt;&lt;/p&gt;%3</source>
        <translation>&lt;p&gt;&lt;b&gt;%1&amp;mdash;%2&lt;/b&gt;&lt;/p&gt;%3</translation>
    </message>
    <message>
        <source>&lt;p&gt;Determines the thickness of the blend mask automatically created whenever a masking operation results in a border between a Keep and a Delete mask.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Bestimmt die Breite der Überblendmaske, die automatisch entsteht, wenn beim Maskieren eine Grenze zwischen einer Behalten- und einer Löschen-Maske entsteht.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;None&lt;/b&gt; creates no blend mask, &lt;b&gt;Thin&lt;/b&gt; a narrow one, &lt;b&gt;Medium&lt;/b&gt; a wider one and &lt;b&gt;Thick&lt;/b&gt; the widest. Use &lt;b&gt;Thin&lt;/b&gt; for noisy edges, where a wide band would pick up the noise, and &lt;b&gt;Thick&lt;/b&gt; for clean, soft edges.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Keine&lt;/b&gt; erzeugt keine Überblendmaske, &lt;b&gt;Schmal&lt;/b&gt; eine schmale, &lt;b&gt;Mittel&lt;/b&gt; eine breitere und &lt;b&gt;Breit&lt;/b&gt; die breiteste. Verwenden Sie &lt;b&gt;Schmal&lt;/b&gt; für verrauschte Kanten, bei denen ein breites Band das Rauschen aufnehmen würde, und &lt;b&gt;Breit&lt;/b&gt; für saubere, weiche Kanten.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;%1 blends the edge of the cut-out in two ways. &lt;b&gt;Feather&lt;/b&gt; makes an even transition across the edge whatever its character; &lt;b&gt;Smart&lt;/b&gt; blending looks at the variation of color and texture across the edge. Prefer Feather for blurred or evenly soft edges and Smart for edges with fine detail such as fur or foliage.&lt;/p&gt;</source>
        <translation>&lt;p&gt;%1 blendet die Kante des Freistellers auf zwei Arten über. &lt;b&gt;Weiche Kante&lt;/b&gt; erzeugt einen gleichmäßigen Übergang über die Kante, unabhängig von ihrer Beschaffenheit; der &lt;b&gt;intelligente&lt;/b&gt; Übergang berücksichtigt, wie sich Farbe und Struktur über die Kante hinweg ändern. Nehmen Sie Weiche Kante für unscharfe oder gleichmäßig weiche Kanten und Intelligent für Kanten mit feinen Details wie Fell oder Laub.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;You can &lt;b&gt;&lt;i&gt;localize your blending&lt;/i&gt;&lt;/b&gt; using &lt;b&gt;Patches&lt;/b&gt; and the settings in the Edge Blending tab of &lt;b&gt;Patch Properties&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Mit &lt;b&gt;Bereichen&lt;/b&gt; und den Einstellungen auf der Registerkarte Kantenübergang der &lt;b&gt;Bereichseigenschaften&lt;/b&gt; können Sie den &lt;b&gt;&lt;i&gt;Übergang örtlich anpassen&lt;/i&gt;&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Thin</source>
        <translation>Schmal</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Thick</source>
        <translation>Breit</translation>
    </message>
    <message>
        <source>Blend Mask Width</source>
        <translation>Überblendmaskenbreite</translation>
    </message>
    <message>
        <source>Intelligent Blending</source>
        <translation>Intelligenter Übergang</translation>
    </message>
    <message>
        <source>Thickness of automatically created blend mask</source>
        <translation>Breite der automatisch erzeugten Überblendmaske</translation>
    </message>
    <message>
        <source>Ratio of Feather and Smart blending across the edge</source>
        <translation>Verhältnis von weichem und intelligentem Übergang an der Kante</translation>
    </message>
    <message>
        <source>Feather  </source>
        <translation>Weich  </translation>
    </message>
    <message>
        <source>  Smart</source>
        <translation>  Intelligent</translation>
    </message>
    <message>
        <source>Use setting from entire image</source>
        <translation>Einstellung des ganzen Bildes verwenden</translation>
    </message>
    <message>
        <source>Lock Patch %1 to whole image Intelligent Blending</source>
        <translation>%1 des Bereichs an den des ganzen Bildes binden</translation>
    </message>
</context>
<context>
    <name>ComplexExactTool</name>
    <message>
        <source>Blend Exact Brush</source>
        <translation>Überblendpinsel exakt</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>&lt;p&gt;Paints a &lt;b&gt;Blend Mask&lt;/b&gt; over a precise area that will then be blended in the final cut-out. Blend Mask lies between those areas you want to keep and those you wish to delete.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Malt eine &lt;b&gt;Überblendmaske&lt;/b&gt; über eine genau begrenzte Fläche, die im fertigen Freisteller übergeblendet wird. Die Überblendmaske liegt zwischen den Flächen, die Sie behalten, und denen, die Sie löschen möchten.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ComplexGlobalTool</name>
    <message>
        <source>Blend Global Brush</source>
        <translation>Überblendpinsel global</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>&lt;p&gt;Applies a &lt;b&gt;Blend Mask&lt;/b&gt; to objects that will then be blended in the final cut-out. Blend Mask lies between those areas you want to keep and those you wish to delete.&lt;/p&gt;&lt;p&gt;Paint over objects you want to be blended. Any other objects with similar color and texture &lt;b&gt;&lt;i&gt;anywhere in the image&lt;/i&gt;&lt;/b&gt; will also be covered by blend mask. The &lt;b&gt;Brush Strength&lt;/b&gt; determines how similar objects need to be before they too will be covered. Increase the strength to cover more objects.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Legt eine &lt;b&gt;Überblendmaske&lt;/b&gt; auf Objekte, die im fertigen Freisteller übergeblendet werden. Die Überblendmaske liegt zwischen den Flächen, die Sie behalten, und denen, die Sie löschen möchten.&lt;/p&gt;&lt;p&gt;Malen Sie über die Objekte, die übergeblendet werden sollen. Alle anderen Objekte ähnlicher Farbe und Struktur &lt;b&gt;&lt;i&gt;irgendwo im Bild&lt;/i&gt;&lt;/b&gt; erhalten ebenfalls die Überblendmaske. Die &lt;b&gt;Pinselstärke&lt;/b&gt; bestimmt, wie ähnlich Objekte sein müssen, damit auch sie erfasst werden. Erhöhen Sie die Stärke, um mehr Objekte zu erfassen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ComplexLocalTool</name>
    <message>
        <source>Blend Local Brush</source>
        <translation>Überblendpinsel lokal</translation>
    </message>
    <message>
        <source>Shift+B</source>
        <translation>Shift+B</translation>
    </message>
    <message>
        <source>&lt;p&gt;Flood-fills a &lt;b&gt;Blend Mask&lt;/b&gt; over objects that will then be blended in the final cut-out. Blend Mask lies between those areas you want to keep and those you wish to delete.&lt;/p&gt;&lt;p&gt;The &lt;b&gt;Brush Strength&lt;/b&gt; determines how similar neighboring objects need to be before they too will be covered. Increase the strength to cover more objects.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Füllt Objekte mit einer &lt;b&gt;Überblendmaske&lt;/b&gt;, die im fertigen Freisteller übergeblendet werden. Die Überblendmaske liegt zwischen den Flächen, die Sie behalten, und denen, die Sie löschen möchten.&lt;/p&gt;&lt;p&gt;Die &lt;b&gt;Pinselstärke&lt;/b&gt; bestimmt, wie ähnlich benachbarte Objekte sein müssen, damit auch sie erfasst werden. Erhöhen Sie die Stärke, um mehr Objekte zu erfassen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>DeleteExactTool</name>
    <message>
        <source>Delete Exact Brush</source>
        <translation>Löschen-Pinsel exakt</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>&lt;p&gt;Paints a &lt;b&gt;Delete Mask&lt;/b&gt; over a precise area that will then be removed from the final cut-out.&lt;/p&gt;&lt;p&gt;Where &lt;b&gt;Keep&lt;/b&gt; and &lt;b&gt;Delete Masks&lt;/b&gt; are close to each other, %1 assumes the presence of an edge and automatically inserts a &lt;b&gt;Blend Mask&lt;/b&gt;. The width of the blend mask is determined by the &lt;b&gt;Blend Mask Width&lt;/b&gt; setting in the &lt;b&gt;Edge Blending&lt;/b&gt; panel.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Malt eine &lt;b&gt;Löschen-Maske&lt;/b&gt; über eine genau begrenzte Fläche, die aus dem fertigen Freisteller entfernt wird.&lt;/p&gt;&lt;p&gt;Wo &lt;b&gt;Behalten-&lt;/b&gt; und &lt;b&gt;Löschen-Masken&lt;/b&gt; nahe beieinander liegen, nimmt %1 eine Kante an und fügt automatisch eine &lt;b&gt;Überblendmaske&lt;/b&gt; ein. Deren Breite bestimmt die Einstellung &lt;b&gt;Überblendmaskenbreite&lt;/b&gt; im Fenster &lt;b&gt;Kantenübergang&lt;/b&gt;.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>DeleteGlobalTool</name>
    <message>
        <source>Delete Global Brush</source>
        <translation>Löschen-Pinsel global</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>&lt;p&gt;Applies a &lt;b&gt;Delete Mask&lt;/b&gt; to objects that will then be removed from the final cut-out.&lt;/p&gt;&lt;p&gt;Any other objects with similar color and texture &lt;b&gt;&lt;i&gt;anywhere in the image&lt;/i&gt;&lt;/b&gt; will also be covered by delete mask. The &lt;b&gt;Brush Strength&lt;/b&gt; determines how similar objects need to be before they too will be covered. Increase the strength to cover more objects.&lt;p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Legt eine &lt;b&gt;Löschen-Maske&lt;/b&gt; auf Objekte, die aus dem fertigen Freisteller entfernt werden.&lt;/p&gt;&lt;p&gt;Alle anderen Objekte ähnlicher Farbe und Struktur &lt;b&gt;&lt;i&gt;irgendwo im Bild&lt;/i&gt;&lt;/b&gt; erhalten ebenfalls die Löschen-Maske. Die &lt;b&gt;Pinselstärke&lt;/b&gt; bestimmt, wie ähnlich Objekte sein müssen, damit auch sie erfasst werden. Erhöhen Sie die Stärke, um mehr Objekte zu erfassen.&lt;p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>DeleteLocalTool</name>
    <message>
        <source>Delete Local Brush</source>
        <translation>Löschen-Pinsel lokal</translation>
    </message>
    <message>
        <source>Shift+D</source>
        <translation>Shift+D</translation>
    </message>
    <message>
        <source>&lt;p&gt;Flood-fills a &lt;b&gt;Delete Mask&lt;/b&gt; over objects that will then be removed from the final cut-out.&lt;/p&gt;&lt;p&gt;The &lt;b&gt;Brush Strength&lt;/b&gt; determines how similar neighboring objects need to be before they too will be covered. Increase the strength to cover more objects.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Füllt Objekte mit einer &lt;b&gt;Löschen-Maske&lt;/b&gt;, die aus dem fertigen Freisteller entfernt werden.&lt;/p&gt;&lt;p&gt;Die &lt;b&gt;Pinselstärke&lt;/b&gt; bestimmt, wie ähnlich benachbarte Objekte sein müssen, damit auch sie erfasst werden. Erhöhen Sie die Stärke, um mehr Objekte zu erfassen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>EdgeDetectionOptions</name>
    <message>
        <source>Number of Edges</source>
        <comment>[ov3]</comment>
        <translation>Anzahl der Kanten</translation>
    </message>
    <message>
        <source>Edge Width Threshold</source>
        <comment>[ov3]</comment>
        <translation>Mindestbreite der Kanten</translation>
    </message>
    <message>
        <source>Edge Contrast</source>
        <comment>[ov3]</comment>
        <translation>Kantenkontrast</translation>
    </message>
    <message>
        <source>Filter-out Texture</source>
        <comment>[ov3]</comment>
        <translation>Struktur herausfiltern</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Find only high contrasting edges</source>
        <translation>Nur stark kontrastierende Kanten finden</translation>
    </message>
    <message>
        <source>Find normal or greater contrasting edges</source>
        <translation>Normal oder stärker kontrastierende Kanten finden</translation>
    </message>
    <message>
        <source>Find low contrasting edges</source>
        <translation>Schwach kontrastierende Kanten finden</translation>
    </message>
    <message>
        <source>Coarse</source>
        <translation>Grob</translation>
    </message>
    <message>
        <source>Fine</source>
        <translation>Fein</translation>
    </message>
    <message>
        <source>Find only large variations in texture</source>
        <translation>Nur große Strukturunterschiede finden</translation>
    </message>
    <message>
        <source>Find moderate variations in texture</source>
        <translation>Mittlere Strukturunterschiede finden</translation>
    </message>
    <message>
        <source>Find small variations in texture</source>
        <translation>Kleine Strukturunterschiede finden</translation>
    </message>
    <message>
        <source>Find edges of minimum width (pixels)</source>
        <translation>Kanten mit Mindestbreite finden (Pixel)</translation>
    </message>
    <message>
        <source>How finely the image is to be divided</source>
        <translation>Wie fein das Bild unterteilt wird</translation>
    </message>
    <message>
        <source>Fewer  </source>
        <translation>Weniger  </translation>
    </message>
    <message>
        <source>  More</source>
        <translation>  Mehr</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Restore defaults for this image</source>
        <translation>Standardwerte für dieses Bild wiederherstellen</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Revert to settings last applied</source>
        <translation>Zu den zuletzt angewendeten Einstellungen zurückkehren</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Apply settings to Workspace</source>
        <translation>Einstellungen auf die Arbeitsfläche anwenden</translation>
    </message>
    <message>
        <source>Show the advanced options</source>
        <translation>Erweiterte Optionen einblenden</translation>
    </message>
    <message>
        <source>Hide the advanced options</source>
        <translation>Erweiterte Optionen ausblenden</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Saving your settings from one image to the next for similar images (e.g., for a photo shoot using the same background and camera settings) by changing the settings in &lt;b&gt;Workspace Settings&lt;/b&gt; in the &lt;b&gt;&amp;lsquo;Edit&amp;rsquo;&lt;/b&gt; menu at the top of the screen.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Übernehmen Sie Ihre Einstellungen bei ähnlichen Bildern von einem Bild zum nächsten (z.&amp;nbsp;B. bei einem Fotoshooting mit gleichem Hintergrund und gleichen Kameraeinstellungen), indem Sie die Einstellungen unter &lt;b&gt;Arbeitsflächen-Einstellungen&lt;/b&gt; im Menü &lt;b&gt;&amp;lsquo;Bearbeiten&amp;rsquo;&lt;/b&gt; oben im Fenster ändern.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Edge Finding&amp;mdash;</source>
        <translation>&lt;p&gt;&lt;b&gt;Kantensuche&amp;mdash;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Edge Finding&amp;mdash;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Sets the minimum width in pixels of a color or texture transition that %2 will recognize as an edge.&lt;/p&gt;&lt;p&gt;If you set a small threshold, %2 will find many in-focus and sharp edges; if you set a larger threshold, %2 will find fewer but broader edges such as found with out-of-focus edges.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Kantensuche&amp;mdash;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Legt die Mindestbreite in Pixeln fest, die ein Farb- oder Strukturübergang haben muss, damit %2 ihn als Kante erkennt.&lt;/p&gt;&lt;p&gt;Bei einem kleinen Schwellenwert findet %2 viele scharfe Kanten im Fokus; bei einem größeren Schwellenwert findet %2 weniger, dafür breitere Kanten, wie sie bei unscharfen Kanten vorkommen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Sets how finely %1 divides an image into objects. The higher the setting, the more objects %1 will identify.&lt;/p&gt;&lt;p&gt;When working with fine detail such as tree leaves and branches, move the slider all the way to the right&amp;mdash;this is the best setting for finding this kind of object. Note that the &lt;b&gt;%2&lt;/b&gt; check box at the bottom of the screen has been turned off at this setting, because showing such fine objects is no longer useful.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Legt fest, wie fein %1 ein Bild in Objekte unterteilt. Je höher der Wert, desto mehr Objekte erkennt %1.&lt;/p&gt;&lt;p&gt;Bei feinen Details wie Blättern und Zweigen schieben Sie den Regler ganz nach rechts&amp;mdash;das ist die beste Einstellung, um solche Objekte zu finden. Bei dieser Einstellung ist das Kontrollkästchen &lt;b&gt;%2&lt;/b&gt; unten im Fenster ausgeschaltet, weil die Anzeige so feiner Objekte nicht mehr hilfreich ist.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Sets the minimum color difference required to identify an edge.&lt;/p&gt;&lt;p&gt;Choose &lt;b&gt;Low&lt;/b&gt; contrast to find edges between areas of similar color.&lt;/p&gt;&lt;p&gt;Choose &lt;b&gt;Medium&lt;/b&gt; or &lt;b&gt;High&lt;/b&gt; contrast when there is a clear distinction between the foreground and background colors.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Legt den Farbunterschied fest, der mindestens nötig ist, um eine Kante zu erkennen.&lt;/p&gt;&lt;p&gt;Wählen Sie &lt;b&gt;Niedrig&lt;/b&gt;, um Kanten zwischen Flächen ähnlicher Farbe zu finden.&lt;/p&gt;&lt;p&gt;Wählen Sie &lt;b&gt;Mittel&lt;/b&gt; oder &lt;b&gt;Hoch&lt;/b&gt;, wenn sich Vordergrund- und Hintergrundfarben deutlich unterscheiden.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Sets texture recognition.&lt;/p&gt;Choose &lt;b&gt;Fine&lt;/b&gt; to treat each object within a textured area separately; e.g., cutting out leaves against the sky. Choose &lt;b&gt;Coarse&lt;/b&gt; to treat textured areas as a single area; e.g., classifying an area of grass as a single object with one edge, rather than blades of grass as single objects.&lt;/p&gt;&lt;p&gt;These options rarely need to be altered for normal images but are very useful in certain circumstances.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Legt die Strukturerkennung fest.&lt;/p&gt;Wählen Sie &lt;b&gt;Fein&lt;/b&gt;, um jedes Objekt in einer strukturierten Fläche einzeln zu behandeln, z.&amp;nbsp;B. beim Freistellen von Blättern vor dem Himmel. Wählen Sie &lt;b&gt;Grob&lt;/b&gt;, um strukturierte Flächen als eine einzige Fläche zu behandeln, z.&amp;nbsp;B. eine Rasenfläche als ein Objekt mit einer Kante statt jedes Grashalms als eigenes Objekt.&lt;/p&gt;&lt;p&gt;Diese Optionen müssen bei normalen Bildern selten geändert werden, sind aber in bestimmten Fällen sehr nützlich.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Edge Finding&amp;mdash;Advanced&lt;/b&gt;&lt;/p&gt;&lt;p&gt;These options rarely need to be altered for normal images, but are very useful in certain circumstances.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Kantensuche&amp;mdash;Erweitert&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Diese Optionen müssen bei normalen Bildern selten geändert werden, sind aber in bestimmten Fällen sehr nützlich.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Edge Finding&amp;mdash;Defaults&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Restore the &lt;b&gt;Edge Finding&lt;/b&gt; settings to their original values.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Kantensuche&amp;mdash;Standard&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Setzt die Einstellungen der &lt;b&gt;Kantensuche&lt;/b&gt; auf ihre ursprünglichen Werte zurück.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Edge Finding&amp;mdash;Revert&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Revert the &lt;b&gt;Edge Finding&lt;/b&gt; settings to the last settings you applied in the workspace.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Kantensuche&amp;mdash;Zurücksetzen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Setzt die Einstellungen der &lt;b&gt;Kantensuche&lt;/b&gt; auf die zuletzt in der Arbeitsfläche angewendeten Werte zurück.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Edge Finding&amp;mdash;Apply&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Apply the current &lt;b&gt;Edge Finding&lt;/b&gt; settings and re-analyze the image.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Kantensuche&amp;mdash;Anwenden&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wendet die aktuellen Einstellungen der &lt;b&gt;Kantensuche&lt;/b&gt; an und analysiert das Bild neu.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>EraseExactTool</name>
    <message>
        <source>Erase Exact Brush</source>
        <translation>Radierer exakt</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>&lt;p&gt;Paint over an area of mask you want to erase (i.e., unmask).&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Malen Sie über die Maskenfläche, die Sie radieren (also demaskieren) möchten.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>EraseGlobalTool</name>
    <message>
        <source>Erase Global Brush</source>
        <translation>Radierer global</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>&lt;p&gt;Paint over objects already masked that you want to erase.&lt;/p&gt;&lt;p&gt;Any other objects with similar color and texture &lt;b&gt;&lt;i&gt;anywhere in the image&lt;/i&gt;&lt;/b&gt; will also have their masks erased. The &lt;b&gt;Brush Strength&lt;/b&gt; determines how similar objects in the image need to be before they will be selected. The greater the &lt;b&gt;Strength&lt;/b&gt; the more a selection spreads.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Malen Sie über bereits maskierte Objekte, deren Maske Sie radieren möchten.&lt;/p&gt;&lt;p&gt;Bei allen anderen Objekten ähnlicher Farbe und Struktur &lt;b&gt;&lt;i&gt;irgendwo im Bild&lt;/i&gt;&lt;/b&gt; wird die Maske ebenfalls radiert. Die &lt;b&gt;Pinselstärke&lt;/b&gt; bestimmt, wie ähnlich Objekte im Bild sein müssen, damit sie erfasst werden. Je größer die &lt;b&gt;Stärke&lt;/b&gt;, desto weiter breitet sich eine Auswahl aus.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>EraseLocalTool</name>
    <message>
        <source>Erase Local Brush</source>
        <translation>Radierer lokal</translation>
    </message>
    <message>
        <source>Shift+E</source>
        <translation>Shift+E</translation>
    </message>
    <message>
        <source>&lt;p&gt;Paint over objects already masked that you want to erase.&lt;/p&gt;&lt;p&gt;Increase &lt;b&gt;Brush Strength&lt;/b&gt; to select neighboring objects of similar color and texture. The greater the &lt;b&gt;Strength&lt;/b&gt; the more a selection spreads.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Malen Sie über bereits maskierte Objekte, deren Maske Sie radieren möchten.&lt;/p&gt;&lt;p&gt;Erhöhen Sie die &lt;b&gt;Pinselstärke&lt;/b&gt;, um benachbarte Objekte ähnlicher Farbe und Struktur mit auszuwählen. Je größer die &lt;b&gt;Stärke&lt;/b&gt;, desto weiter breitet sich eine Auswahl aus.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>DroppedImages</name>
    <message>
        <source>dropped image data</source>
        <comment>[ov3]</comment>
        <translation>abgelegte Bilddaten</translation>
    </message>
</context>
<context>
    <name>FileHandler</name>
    <message>
        <source>Please wait until the project is saved</source>
        <comment>[ov3]</comment>
        <translation>Bitte warten Sie, bis das Projekt gespeichert ist</translation>
    </message>
    <message>
        <source>Could not open %1

It is not a file: a folder, pipe, socket or device cannot be opened.</source>
        <comment>[ov3]</comment>
        <translation>%1 konnte nicht geöffnet werden.

Es ist keine Datei: Ordner, Pipes, Sockets und Geräte können nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Images (%1)</source>
        <comment>[all]</comment>
        <translation>Bilder (%1)</translation>
    </message>
    <message>
        <source>;;All files (*)</source>
        <comment>[all]</comment>
        <translation>;;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Open</source>
        <comment>[all]</comment>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Please wait until the image is opened</source>
        <comment>[ov3]</comment>
        <translation>Bitte warten Sie, bis das Bild geöffnet ist</translation>
    </message>
    <message>
        <source>%1 is still being opened.
Stop opening it and open %2 instead?</source>
        <comment>[ov3]</comment>
        <translation>%1 wird noch geöffnet.
Soll das Öffnen abgebrochen und stattdessen %2 geöffnet werden?</translation>
    </message>
    <message>
        <source>%1 needs %2 MB of memory and the open image %3 holds %4 MB: this computer has %5 MB, and images may take at most a quarter of it.

Close %3 and open %1? %3 does not come back if you then cancel the open.</source>
        <comment>[ov3]</comment>
        <translation>%1 braucht %2 MB Speicher, und das geöffnete Bild %3 belegt %4 MB: Dieser Computer hat %5 MB, und Bilder dürfen höchstens ein Viertel davon belegen.

%3 schließen und %1 öffnen? %3 kommt nicht zurück, wenn Sie das Öffnen dann abbrechen.</translation>
    </message>
    <message>
        <source>Save As</source>
        <comment>[ov3]</comment>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>&lt;p&gt;To preserve the transparency of the background, cut-outs can be saved only in PNG or TIF format.&lt;/p&gt;&lt;p&gt;The filename: &lt;font color=blue&gt;%1&lt;/font&gt; will be replaced by &lt;font color=blue&gt;%3&lt;/font&gt;&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;Damit der Hintergrund transparent bleibt, lassen sich Freisteller nur im PNG- oder TIF-Format speichern.&lt;/p&gt;&lt;p&gt;Der Dateiname &lt;font color=blue&gt;%1&lt;/font&gt; wird durch &lt;font color=blue&gt;%3&lt;/font&gt; ersetzt&lt;/p&gt;</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <comment>[all]</comment>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Saving cut-out %1...</source>
        <comment>[ov3]</comment>
        <translation>Freisteller %1 wird gespeichert...</translation>
    </message>
    <message>
        <source>Could not save cut-out to file
%1</source>
        <comment>[ov3]</comment>
        <translation>Der Freisteller konnte nicht gespeichert werden in
%1</translation>
    </message>
    <message>
        <source>Save Project</source>
        <comment>[ov3]</comment>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Saving project %1...</source>
        <comment>[ov3]</comment>
        <translation>Projekt %1 wird gespeichert...</translation>
    </message>
    <message>
        <source>Load Project</source>
        <comment>[ov3]</comment>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <source>Loading Project %1...</source>
        <comment>[ov3]</comment>
        <translation>Projekt %1 wird geladen...</translation>
    </message>
    <message>
        <source>Could not open file
%1</source>
        <comment>[ov3]</comment>
        <translation>Die Datei konnte nicht geöffnet werden
%1</translation>
    </message>
    <message>
        <source>Reverting project...</source>
        <comment>[ov3]</comment>
        <translation>Projekt wird wiederhergestellt...</translation>
    </message>
    <message>
        <source>The image has %1 patches and forced edges; a project can keep at most %2. Delete some of them, then save again.</source>
        <comment>[ov3]</comment>
        <translation>Das Bild hat %1 Bereiche und erzwungene Kanten; ein Projekt kann höchstens %2 aufnehmen. Löschen Sie einige davon und speichern Sie dann erneut.</translation>
    </message>
    <message>
        <source>Cannot load %1 file

%2

because it has %3 patches and forced edges; a project can keep at most %4.</source>
        <comment>[ov3]</comment>
        <translation>%1-Datei kann nicht geladen werden

%2

da sie %3 Bereiche und erzwungene Kanten enthält; ein Projekt kann höchstens %4 aufnehmen.</translation>
    </message>
    <message>
        <source>Could not save project to file
%1</source>
        <comment>[ov3]</comment>
        <translation>Das Projekt konnte nicht gespeichert werden in
%1</translation>
    </message>
    <message>
        <source>Could not open file 
%1</source>
        <comment>[ov3]</comment>
        <translation>Die Datei konnte nicht geöffnet werden 
%1</translation>
    </message>
    <message>
        <source>File is not of the correct format 
%1</source>
        <comment>[ov3,zdl]</comment>
        <translation>Die Datei hat nicht das richtige Format 
%1</translation>
    </message>
    <message>
        <source>Cannot load unsupported version %1 of %2 file 
%3</source>
        <comment>[ov3,zdl]</comment>
        <translation>Version %1 der %2-Datei wird nicht unterstützt und kann nicht geladen werden 
%3</translation>
    </message>
    <message>
        <source>Cannot load %1 file

%2

because it was not created from the current image</source>
        <comment>[ov3]</comment>
        <translation>Die %1-Datei

%2

kann nicht geladen werden, weil sie nicht aus dem aktuellen Bild erstellt wurde</translation>
    </message>
    <message>
        <source>Saved cut-out %1 does not hold your latest changes: Create Cut-out, then save again</source>
        <comment>[ov3]</comment>
        <translation>Der gespeicherte Freisteller %1 enthält Ihre letzten Änderungen nicht: Erstellen Sie den Freisteller und speichern Sie erneut</translation>
    </message>
    <message>
        <source>Cut-out %1 saved</source>
        <comment>[ov3]</comment>
        <translation>Freisteller %1 gespeichert</translation>
    </message>
    <message>
        <source>Project %1 saved</source>
        <comment>[ov3]</comment>
        <translation>Projekt %1 gespeichert</translation>
    </message>
    <message>
        <source>Save canceled</source>
        <comment>[ov3]</comment>
        <translation>Speichern abgebrochen</translation>
    </message>
    <message>
        <source>Loading canceled</source>
        <comment>[ov3]</comment>
        <translation>Laden abgebrochen</translation>
    </message>
    <message>
        <source>%1 (waiting for a canceled load to stop)</source>
        <comment>[ov3]</comment>
        <translation>%1 (wartet, bis ein abgebrochener Ladevorgang endet)</translation>
    </message>
    <message>
        <source>%1 (read; waiting for the decoder)</source>
        <comment>[ov3]</comment>
        <translation>%1 (gelesen; wartet auf den Decoder)</translation>
    </message>
    <message>
        <source>%1 (decoded; copying the pixels)</source>
        <comment>[ov3]</comment>
        <translation>%1 (dekodiert; kopiert die Pixel)</translation>
    </message>
    <message>
        <source>%1 (scaling to the workspace resolution)</source>
        <comment>[ov3]</comment>
        <translation>%1 (skaliert auf die Arbeitsauflösung)</translation>
    </message>
    <message>
        <source>%1 (starting the engine)</source>
        <comment>[ov3]</comment>
        <translation>%1 (startet die Engine)</translation>
    </message>
</context>
<context>
    <name>ForcedEdgeTool</name>
    <message>
        <source>Feather Width</source>
        <translation>Breite der weichen Kante</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Width of feather blending across the forced edge</source>
        <translation>Breite des weichen Übergangs über die erzwungene Kante</translation>
    </message>
    <message>
        <source>Forced Edge Tool</source>
        <translation>Werkzeug für erzwungene Kanten</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
</context>
<context>
    <name>GmColor</name>
    <message>
        <source>Change </source>
        <comment>[ov3]</comment>
        <translation>Farbe ändern: </translation>
    </message>
    <message>
        <source> color</source>
        <comment>[ov3]</comment>
        <translation> </translation>
    </message>
    <message>
        <source>Select </source>
        <comment>[ov3]</comment>
        <translation>Farbe wählen: </translation>
    </message>
</context>
<context>
    <name>GmModel</name>
    <message>
        <source>Confirm change of resolution</source>
        <translation>Änderung der Auflösung bestätigen</translation>
    </message>
    <message>
        <source>&lt;p&gt;When changing resolution, the image will be reverted, and masks laid down in the workspace will be lost.&lt;/p&gt;&lt;p&gt;Do you wish to continue?&lt;/p&gt;</source>
        <translation>&lt;p&gt;Beim Ändern der Auflösung wird das Bild zurückgesetzt, und die auf der Arbeitsfläche angelegten Masken gehen verloren.&lt;/p&gt;&lt;p&gt;Möchten Sie fortfahren?&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Delete Patch</source>
        <translation>Bereich löschen</translation>
    </message>
    <message>
        <source>Delete Forced Edge</source>
        <translation>Erzwungene Kante löschen</translation>
    </message>
    <message>
        <source>Erase Mask in Patch</source>
        <translation>Maske im Bereich radieren</translation>
    </message>
    <message>
        <source>Protect Patch</source>
        <translation>Bereich schützen</translation>
    </message>
    <message>
        <source>Auto-Fill Patch with &amp;Keep</source>
        <translation>Bereich automatisch mit &amp;Behalten füllen</translation>
    </message>
    <message>
        <source>Auto-Fill Patch with &amp;Delete</source>
        <translation>Bereich automatisch mit &amp;Löschen füllen</translation>
    </message>
    <message>
        <source>Preview Cut-out in Patch</source>
        <translation>Freisteller-Vorschau im Bereich</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>This image already has %1 patches and forced edges, the most a project can keep. Delete one before you draw another.</source>
        <comment>[ov3]</comment>
        <translation>Dieses Bild hat bereits %1 Bereiche und erzwungene Kanten, mehr kann ein Projekt nicht aufnehmen. Löschen Sie einen davon, bevor Sie einen weiteren zeichnen.</translation>
    </message>
</context>
<context>
    <name>HelpPages</name>
    <message>
        <source>Help</source>
        <comment>[ov3]</comment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&lt;p&gt;The help page cannot be found:&lt;/p&gt;&lt;p&gt;%1&lt;/p&gt;&lt;p&gt;The manual is installed in the folder &quot;Help&quot; beside the program; reinstalling the program brings it back.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;Die Hilfeseite wurde nicht gefunden:&lt;/p&gt;&lt;p&gt;%1&lt;/p&gt;&lt;p&gt;Das Handbuch liegt im Ordner &quot;Help&quot; neben dem Programm; eine Neuinstallation des Programms stellt es wieder her.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;No web browser could be started to show:&lt;/p&gt;&lt;p&gt;%1&lt;/p&gt;&lt;p&gt;Open this address in a browser yourself, or set up a default browser for your desktop.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;Es konnte kein Webbrowser gestartet werden, um Folgendes anzuzeigen:&lt;/p&gt;&lt;p&gt;%1&lt;/p&gt;&lt;p&gt;Öffnen Sie diese Adresse selbst in einem Browser, oder richten Sie einen Standardbrowser für Ihren Desktop ein.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>HostLink</name>
    <message>
        <source>Unable to open XML control file: %1</source>
        <translation>Die XML-Steuerdatei kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Malformed XML control file: %1</source>
        <translation>Die XML-Steuerdatei ist fehlerhaft: %1</translation>
    </message>
    <message>
        <source>XML control file too large</source>
        <translation>Die XML-Steuerdatei ist zu groß</translation>
    </message>
    <message>
        <source>XML control file nested too deeply</source>
        <translation>Die XML-Steuerdatei ist zu tief verschachtelt</translation>
    </message>
    <message>
        <source>XML control file names a path outside its folder</source>
        <translation>Die XML-Steuerdatei nennt einen Pfad außerhalb ihres Ordners</translation>
    </message>
</context>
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
    <name>ImageView</name>
    <message>
        <source>&lt;p&gt;View your image in one of three ways:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;&lt;b&gt;Source&lt;/b&gt; (1): The Source view shows the original image.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Workspace&lt;/b&gt; (2): The Workspace view is where you create the cut-out masks.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Cut-out&lt;/b&gt; (3): The Cut-out view shows the cut-out image.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Cut-out view is only updated when you click the &lt;b&gt;Create Cut-out&lt;/b&gt; button on the &lt;b&gt;Tool Palette&lt;/b&gt; or when you create a &lt;b&gt;Preview Cut-out&lt;/b&gt;.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider: &lt;/i&gt;&lt;/b&gt;Using the 1,2,3 shortcut keys to toggle between these views.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Sie können Ihr Bild auf drei Arten betrachten:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;&lt;b&gt;Original&lt;/b&gt; (1): Die Originalansicht zeigt das unveränderte Bild.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Arbeitsfläche&lt;/b&gt; (2): In der Arbeitsflächen-Ansicht legen Sie die Masken für den Freisteller an.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Freisteller&lt;/b&gt; (3): Die Freisteller-Ansicht zeigt das freigestellte Bild.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Die Freisteller-Ansicht wird nur aktualisiert, wenn Sie in der &lt;b&gt;Werkzeugpalette&lt;/b&gt; auf &lt;b&gt;Freisteller erstellen&lt;/b&gt; klicken oder eine &lt;b&gt;Freisteller-Vorschau&lt;/b&gt; erstellen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung: &lt;/i&gt;&lt;/b&gt;Wechseln Sie mit den Tasten 1, 2 und 3 zwischen diesen Ansichten.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Source</source>
        <translation>&amp;Original</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Image View&amp;mdash;Source&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Bildansicht&amp;mdash;Original&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show original image</source>
        <translation>Originalbild anzeigen</translation>
    </message>
    <message>
        <source>&amp;Workspace</source>
        <translation>&amp;Arbeitsfläche</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Image View&amp;mdash;Workspace&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Bildansicht&amp;mdash;Arbeitsfläche&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show working image where masks are applied</source>
        <translation>Arbeitsbild anzeigen, auf das die Masken angewendet werden</translation>
    </message>
    <message>
        <source>&amp;Cut-out</source>
        <translation>Frei&amp;steller</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Image View&amp;mdash;Cut-out&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Bildansicht&amp;mdash;Freisteller&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show cut-out image</source>
        <translation>Freigestelltes Bild anzeigen</translation>
    </message>
</context>
<context>
    <name>KeepExactTool</name>
    <message>
        <source>Keep Exact Brush</source>
        <translation>Behalten-Pinsel exakt</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>&lt;p&gt;Paints a &lt;b&gt;Keep Mask&lt;/b&gt; over a precise area that will then remain in the final cut-out.&lt;/p&gt;&lt;p&gt;Where &lt;b&gt;Keep&lt;/b&gt; and &lt;b&gt;Delete Masks&lt;/b&gt; are close to each other, %1 assumes the presence of an edge and automatically inserts a &lt;b&gt;Blend Mask&lt;/b&gt;. The width of the blend mask is determined by the &lt;b&gt;Blend Mask Width&lt;/b&gt; setting in the &lt;b&gt;Edge Blending&lt;/b&gt; panel.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Malt eine &lt;b&gt;Behalten-Maske&lt;/b&gt; über eine genau begrenzte Fläche, die im fertigen Freisteller erhalten bleibt.&lt;/p&gt;&lt;p&gt;Wo &lt;b&gt;Behalten-&lt;/b&gt; und &lt;b&gt;Löschen-Masken&lt;/b&gt; nahe beieinander liegen, nimmt %1 eine Kante an und fügt automatisch eine &lt;b&gt;Überblendmaske&lt;/b&gt; ein. Deren Breite bestimmt die Einstellung &lt;b&gt;Überblendmaskenbreite&lt;/b&gt; im Fenster &lt;b&gt;Kantenübergang&lt;/b&gt;.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>KeepGlobalTool</name>
    <message>
        <source>Keep Global Brush</source>
        <translation>Behalten-Pinsel global</translation>
    </message>
    <message>
        <source>Ctrl+K</source>
        <translation>Ctrl+K</translation>
    </message>
    <message>
        <source>&lt;p&gt;Applies a &lt;b&gt;Keep Mask&lt;/b&gt; to objects that will then remain in the final cut-out.&lt;/p&gt;&lt;p&gt;Paint over objects you want to be kept. Any other objects with similar color and texture &lt;b&gt;&lt;i&gt;anywhere in the image&lt;/i&gt;&lt;/b&gt; will also be covered by keep mask. The &lt;b&gt;Brush Strength&lt;/b&gt; determines how similar objects need to be before they too will be covered. Increase the strength to cover more objects.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Legt eine &lt;b&gt;Behalten-Maske&lt;/b&gt; auf Objekte, die im fertigen Freisteller erhalten bleiben.&lt;/p&gt;&lt;p&gt;Malen Sie über die Objekte, die Sie behalten möchten. Alle anderen Objekte ähnlicher Farbe und Struktur &lt;b&gt;&lt;i&gt;irgendwo im Bild&lt;/i&gt;&lt;/b&gt; erhalten ebenfalls die Behalten-Maske. Die &lt;b&gt;Pinselstärke&lt;/b&gt; bestimmt, wie ähnlich Objekte sein müssen, damit auch sie erfasst werden. Erhöhen Sie die Stärke, um mehr Objekte zu erfassen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>KeepLocalTool</name>
    <message>
        <source>Keep Local Brush</source>
        <translation>Behalten-Pinsel lokal</translation>
    </message>
    <message>
        <source>Shift+K</source>
        <translation>Shift+K</translation>
    </message>
    <message>
        <source>&lt;p&gt;Flood-fills a &lt;b&gt;Keep Mask&lt;/b&gt; over objects that will then remain in the final cut-out.&lt;/p&gt;&lt;p&gt;The &lt;b&gt;Brush Strength&lt;/b&gt; determines how similar neighboring objects need to be before they too will be covered. Increase the strength to cover more objects.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Protecting your existing masks by checking &lt;b&gt;Protect Masks&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Füllt Objekte mit einer &lt;b&gt;Behalten-Maske&lt;/b&gt;, die im fertigen Freisteller erhalten bleiben.&lt;/p&gt;&lt;p&gt;Die &lt;b&gt;Pinselstärke&lt;/b&gt; bestimmt, wie ähnlich benachbarte Objekte sein müssen, damit auch sie erfasst werden. Erhöhen Sie die Stärke, um mehr Objekte zu erfassen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schützen Sie Ihre vorhandenen Masken mit &lt;b&gt;Masken schützen&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>NavigatorWindow</name>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>&lt;p&gt;The Navigator shows a thumbnail version of your source image, allowing you to quickly adjust the zooming and panning of you image in the &lt;b&gt;Image View&lt;/b&gt;:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Drag the red view box on the thumbnail to pan the main image.&lt;/li&gt;&lt;li&gt;Drag the slider to adjust the zooming&amp;mdash;left to zoom out; right to zoom in.&lt;/li&gt;&lt;li&gt;Zoom In (Ctrl++) or Zoom Out (Ctrl+-) using the shortcuts or the buttons at either end of the slider.&lt;/li&gt;&lt;li&gt;Set a zoom percentage directly in the edit box.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;p&gt;Der Navigator zeigt eine Miniatur Ihres Originalbildes, mit der Sie Zoom und Ausschnitt Ihres Bildes in der &lt;b&gt;Bildansicht&lt;/b&gt; schnell anpassen können:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Ziehen Sie den roten Rahmen auf der Miniatur, um den Ausschnitt des Hauptbildes zu verschieben.&lt;/li&gt;&lt;li&gt;Ziehen Sie den Regler, um den Zoom anzupassen&amp;mdash;nach links zum Verkleinern, nach rechts zum Vergrößern.&lt;/li&gt;&lt;li&gt;Vergrößern (Strg++) oder Verkleinern (Strg+-) mit den Tastenkürzeln oder den Schaltflächen an beiden Enden des Reglers.&lt;/li&gt;&lt;li&gt;Geben Sie einen Zoomfaktor in Prozent direkt in das Eingabefeld ein.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Zoom Percent</source>
        <translation>Zoom in Prozent</translation>
    </message>
    <message>
        <source>Zoom Slider</source>
        <translation>Zoomregler</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
</context>
<context>
    <name>NoTool</name>
    <message>
        <source>No Tool</source>
        <translation>Kein Werkzeug</translation>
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
    <message>
        <source>Cutout</source>
        <comment>[ov3]String added to the original filename to construct the default name of the output file</comment>
        <translation>Freisteller</translation>
    </message>
    <message>
        <source>Show Object Edges</source>
        <comment>[ov3]</comment>
        <translation>Objektkanten anzeigen</translation>
    </message>
    <message>
        <source>Edge Finding</source>
        <comment>[ov3]</comment>
        <translation>Kantensuche</translation>
    </message>
    <message>
        <source>Edge Blending</source>
        <comment>[ov3]</comment>
        <translation>Kantenübergang</translation>
    </message>
    <message>
        <source>Mask Opacity</source>
        <comment>[ov3]</comment>
        <translation>Maskendeckkraft</translation>
    </message>
    <message>
        <source>Version</source>
        <comment>[all]Appears in the About box</comment>
        <translation>Version</translation>
    </message>
    <message>
        <source>en</source>
        <comment>[all]Two letter code of the current locale</comment>
        <translation>de</translation>
    </message>
    <message>
        <source>Your copy of %1 is out of date. Please download the latest version now.</source>
        <comment>[all]</comment>
        <translation>Ihre Version von %1 ist veraltet. Bitte laden Sie jetzt die neueste Version herunter.</translation>
    </message>
    <message>
        <source>Download Now</source>
        <comment>[all]</comment>
        <translation>Jetzt herunterladen</translation>
    </message>
    <message>
        <source>Exiting</source>
        <comment>[all]</comment>
        <translation>Wird beendet</translation>
    </message>
    <message>
        <source>The download page will be loaded into your web browser, and %1 will exit automatically ready for you to install the latest version.</source>
        <comment>[all]</comment>
        <translation>Die Download-Seite wird in Ihrem Webbrowser geöffnet, und %1 wird automatisch beendet, damit Sie die neueste Version installieren können.</translation>
    </message>
    <message>
        <source>Would you like to read the latest %1 news now?</source>
        <comment>[all]</comment>
        <translation>Möchten Sie die neuesten Nachrichten zu %1 jetzt lesen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <comment>[all]</comment>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Learn More</source>
        <comment>[tip]</comment>
        <translation>Mehr erfahren</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <comment>[ov3] As in Pan Tool</comment>
        <translation>Hand-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <comment>[ov3]</comment>
        <translation>Zoom-Werkzeug</translation>
    </message>
</context>
<context>
    <name>OvAppPrefsDialog</name>
    <message>
        <source>Workspace Settings</source>
        <comment>[ov3]</comment>
        <translation>Arbeitsflächen-Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <comment>[ov3]</comment>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Colors</source>
        <comment>[ov3]</comment>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Use Defaults</source>
        <comment>[ov3]</comment>
        <translation>Standardwerte verwenden</translation>
    </message>
    <message>
        <source>Restore from Last Session</source>
        <comment>[ov3]</comment>
        <translation>Aus letzter Sitzung wiederherstellen</translation>
    </message>
    <message>
        <source>These apply to options found on the &apos;Edge Finding&apos; and &apos;Edge Blending&apos; windows, and the &apos;Workspace Resolution&apos;</source>
        <comment>[ov3]</comment>
        <translation>Gilt für die Optionen in den Fenstern &apos;Kantensuche&apos; und &apos;Kantenübergang&apos; sowie für die &apos;Arbeitsauflösung&apos;</translation>
    </message>
    <message>
        <source>Start Up</source>
        <comment>[ov3]</comment>
        <translation>Beim Start</translation>
    </message>
    <message>
        <source>Wacom Pen pressure controls Brush Size</source>
        <comment>[ov3]</comment>
        <translation>Wacom-Stiftdruck steuert die Pinselgröße</translation>
    </message>
    <message>
        <source>Options</source>
        <comment>[ov3]</comment>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <comment>[ov3]</comment>
        <translation>Standardwerte wiederherstellen</translation>
    </message>
</context>
<context>
    <name>OvMainWindow</name>
    <message>
        <source>Canceled: back at %1</source>
        <comment>[ov3]</comment>
        <translation>Abgebrochen: wieder bei %1</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <comment>[all]</comment>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>&lt;p&gt;%1 has detected an internal error:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%2&lt;/center&gt;&lt;/p&gt;&lt;p&gt;while performing the operation:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%3&lt;/center&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;%1 hat einen internen Fehler festgestellt:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%2&lt;/center&gt;&lt;/p&gt;&lt;p&gt;bei folgendem Vorgang:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%3&lt;/center&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Internal Error</source>
        <translation>Interner Fehler</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <comment>[all]</comment>
        <translation>&amp;Öffnen...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open an image file</source>
        <comment>[ov3]</comment>
        <translation>Eine Bilddatei öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <comment>[all]</comment>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the cut-out to a file</source>
        <comment>[ov3]</comment>
        <translation>Den Freisteller in eine Datei speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <comment>[all]</comment>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save the cut-out to a file, specifying the file name</source>
        <comment>[ov3]</comment>
        <translation>Den Freisteller unter einem anzugebenden Dateinamen speichern</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <comment>[all]</comment>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Ctrl+W</translation>
    </message>
    <message>
        <source>&amp;Save and Apply</source>
        <comment>[ov3]</comment>
        <translation>Speichern und &amp;anwenden</translation>
    </message>
    <message>
        <source>&amp;Revert Mask</source>
        <comment>[ov3]</comment>
        <translation>&amp;Maske zurücksetzen</translation>
    </message>
    <message>
        <source>Re&amp;vert All</source>
        <comment>[ov3]</comment>
        <translation>Alles &amp;zurücksetzen</translation>
    </message>
    <message>
        <source>E&amp;xit </source>
        <comment>[all]</comment>
        <translation>&amp;Beenden von </translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>&amp;Load Project...</source>
        <comment>[ov3]</comment>
        <translation>Projekt &amp;laden...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Save &amp;Project</source>
        <comment>[ov3]</comment>
        <translation>&amp;Projekt speichern</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Sa&amp;ve Project As...</source>
        <comment>[ov3]</comment>
        <translation>Projekt speichern u&amp;nter...</translation>
    </message>
    <message>
        <source>Rever&amp;t Project</source>
        <comment>[ov3]</comment>
        <translation>Projekt &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <comment>[all]</comment>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Undo any &lt;b&gt;Delete&lt;/b&gt;, &lt;b&gt;Blend&lt;/b&gt; or &lt;b&gt;Erase&lt;/b&gt; strokes. There are an unlimited number of Undo steps.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Rückgängig&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Macht &lt;b&gt;Löschen&lt;/b&gt;-, &lt;b&gt;Überblend&lt;/b&gt;- oder &lt;b&gt;Radier&lt;/b&gt;-Striche rückgängig. Die Anzahl der Rückgängig-Schritte ist unbegrenzt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <comment>[all]</comment>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Redo any &lt;b&gt;Undo&lt;/b&gt; steps.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Wiederholen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Stellt &lt;b&gt;rückgängig&lt;/b&gt; gemachte Schritte wieder her.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <comment>[all]</comment>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>[all]</comment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Workspace Settings...</source>
        <comment>[ov3]</comment>
        <translation>Arbeitsflächen-&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Clean All %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Fill small holes inside any &lt;b&gt;%1&lt;/b&gt; mask(s).&lt;/p&gt;&lt;p&gt;The maximum size of holes filled is determined by the &lt;b&gt;Strength&lt;/b&gt; setting of the &lt;b&gt;Clean Tool&lt;/b&gt;.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Alle %1-Masken bereinigen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Füllt kleine Löcher in allen &lt;b&gt;%1&lt;/b&gt;-Masken.&lt;/p&gt;&lt;p&gt;Die Höchstgröße der gefüllten Löcher bestimmt die Einstellung &lt;b&gt;Stärke&lt;/b&gt; des &lt;b&gt;Bereinigungswerkzeugs&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Clean All</source>
        <comment>[ov3]</comment>
        <translation>&amp;Alles bereinigen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Clean All&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Fill small holes inside any masked area(s), with the same mask type (&lt;b&gt;Keep&lt;/b&gt;, &lt;b&gt;Delete&lt;/b&gt; etc) surrounding the hole.&lt;/p&gt;&lt;p&gt;The maximum size of holes filled is determined by the &lt;b&gt;Strength&lt;/b&gt; setting of the &lt;b&gt;Clean Tool&lt;/b&gt;.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Alles bereinigen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Füllt kleine Löcher in maskierten Flächen, die ringsum von derselben Maskenart (&lt;b&gt;Behalten&lt;/b&gt;, &lt;b&gt;Löschen&lt;/b&gt; usw.) umgeben sind.&lt;/p&gt;&lt;p&gt;Die Höchstgröße der gefüllten Löcher bestimmt die Einstellung &lt;b&gt;Stärke&lt;/b&gt; des &lt;b&gt;Bereinigungswerkzeugs&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Clean All &amp;Keep</source>
        <comment>[ov3]</comment>
        <translation>Alle &amp;Behalten-Masken bereinigen</translation>
    </message>
    <message>
        <source>Keep</source>
        <comment>[ov3]</comment>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Clean All &amp;Delete</source>
        <comment>[ov3]</comment>
        <translation>Alle &amp;Löschen-Masken bereinigen</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>[ov3]</comment>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clean All &amp;Blend</source>
        <comment>[ov3]</comment>
        <translation>Alle &amp;Überblend-Masken bereinigen</translation>
    </message>
    <message>
        <source>Blend</source>
        <comment>[ov3]</comment>
        <translation>Überblend</translation>
    </message>
    <message>
        <source>Clean &amp;Last Selection</source>
        <comment>[ov3]</comment>
        <translation>Letzte Aus&amp;wahl bereinigen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Clean Last Selection&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Fill small holes inside the masked area created by your last brush stroke.&lt;/p&gt;&lt;p&gt;The maximum size of holes filled is determined by the &lt;b&gt;Strength&lt;/b&gt; setting of the &lt;b&gt;Clean Tool&lt;/b&gt;.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Letzte Auswahl bereinigen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Füllt kleine Löcher in der maskierten Fläche, die Ihr letzter Pinselstrich erzeugt hat.&lt;/p&gt;&lt;p&gt;Die Höchstgröße der gefüllten Löcher bestimmt die Einstellung &lt;b&gt;Stärke&lt;/b&gt; des &lt;b&gt;Bereinigungswerkzeugs&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Auto-Fill Image</source>
        <comment>[ov3]</comment>
        <translation>Bild automatisch &amp;füllen</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Auto-Fill Image&lt;/b&gt;&lt;/p&gt;&lt;p&gt; When you have only created &lt;b&gt;Keep&lt;/b&gt; or &lt;b&gt;Delete&lt;/b&gt; mask, but not both, this will fill the rest of the image with the opposite type of mask.&lt;/p&gt;&lt;p&gt;Blend masks will be applied to the borders between the two masks according to the settings in the Edge Blending Options palette.&lt;/p&gt;&lt;p&gt;If you have neither &lt;b&gt;Keep&lt;/b&gt; and &lt;b&gt;Delete&lt;/b&gt; masks, or both, this command is disabled.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Bild automatisch füllen&lt;/b&gt;&lt;/p&gt;&lt;p&gt; Wenn Sie nur eine &lt;b&gt;Behalten&lt;/b&gt;- oder nur eine &lt;b&gt;Löschen&lt;/b&gt;-Maske angelegt haben, aber nicht beide, füllt dieser Befehl den Rest des Bildes mit der jeweils anderen Maskenart.&lt;/p&gt;&lt;p&gt;An den Grenzen zwischen den beiden Masken werden Überblendmasken nach den Einstellungen im Fenster Kantenübergang angelegt.&lt;/p&gt;&lt;p&gt;Wenn Sie weder &lt;b&gt;Behalten&lt;/b&gt;- noch &lt;b&gt;Löschen&lt;/b&gt;-Masken oder beide angelegt haben, ist dieser Befehl deaktiviert.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Auto-Fill with %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Fills any unmasked areas of the image with &lt;b&gt;%1&lt;/b&gt; mask.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Automatisch mit %1 füllen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Füllt alle nicht maskierten Flächen des Bildes mit der Maske &lt;b&gt;%1&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Auto-Fill with &amp;Keep</source>
        <comment>[ov3]</comment>
        <translation>Automatisch mit Behal&amp;ten füllen</translation>
    </message>
    <message>
        <source>Auto-Fill with &amp;Delete</source>
        <comment>[ov3]</comment>
        <translation>Automatisch mit Lö&amp;schen füllen</translation>
    </message>
    <message>
        <source>Create Cu&amp;t-Out</source>
        <comment>[ov3]</comment>
        <translation>Freisteller &amp;erstellen</translation>
    </message>
    <message>
        <source>Create Cut-out</source>
        <comment>[ov3]</comment>
        <translation>Freisteller erstellen</translation>
    </message>
    <message>
        <source>Ctrl+U</source>
        <translation>Ctrl+U</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Create Cut-out&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Once all masks have been painted, Create Cut-out applies masks to the image and renders the cut-out image in the &lt;b&gt;Cut-out&lt;/b&gt; view.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Note:&lt;/i&gt;&lt;/b&gt; Your view automatically swaps from the &lt;b&gt;Workspace view&lt;/b&gt; to the &lt;b&gt;Cut-out view&lt;/b&gt; where you see the result.&lt;/p&gt;&lt;p&gt;You must create a cut-out before you can save and apply the cut-out in the original application or to file.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Freisteller erstellen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wenn alle Masken gemalt sind, wendet Freisteller erstellen die Masken auf das Bild an und zeigt das freigestellte Bild in der Ansicht &lt;b&gt;Freisteller&lt;/b&gt;.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Hinweis:&lt;/i&gt;&lt;/b&gt; Die Anzeige wechselt automatisch von der Ansicht &lt;b&gt;Arbeitsfläche&lt;/b&gt; zur Ansicht &lt;b&gt;Freisteller&lt;/b&gt;, in der Sie das Ergebnis sehen.&lt;/p&gt;&lt;p&gt;Sie müssen einen Freisteller erstellen, bevor Sie ihn speichern und in der ursprünglichen Anwendung anwenden oder in eine Datei speichern können.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <comment>[all]</comment>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Ctrl++</source>
        <translation>Ctrl++</translation>
    </message>
    <message>
        <source>Ctrl+=</source>
        <translation>Ctrl+=</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>=</source>
        <translation>=</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <comment>[all]</comment>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>Ctrl+-</source>
        <translation>Ctrl+-</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>&amp;Fit on Screen</source>
        <comment>[all]</comment>
        <translation>In &amp;Fenster einpassen</translation>
    </message>
    <message>
        <source>Ctrl+0</source>
        <translation>Ctrl+0</translation>
    </message>
    <message>
        <source>Actual Pixels</source>
        <comment>[all]</comment>
        <translation>Tatsächliche Pixel</translation>
    </message>
    <message>
        <source>Alt+Ctrl+0</source>
        <translation>Alt+Ctrl+0</translation>
    </message>
    <message>
        <source>Show Object &amp;Edges</source>
        <comment>[ov3]</comment>
        <translation>Objektkanten an&amp;zeigen</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>Toggle Screen Mode</source>
        <comment>[ov3]</comment>
        <translation>Bildschirmmodus wechseln</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source> &amp;Help</source>
        <comment>[all]</comment>
        <translation> &amp;Hilfe</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>&amp;Tutorials</source>
        <comment>[all]</comment>
        <translation>&amp;Anleitungen</translation>
    </message>
    <message>
        <source>Home Page</source>
        <comment>[all]</comment>
        <translation>Homepage</translation>
    </message>
    <message>
        <source>&amp;Check for Updates</source>
        <comment>[all]</comment>
        <translation>Nach &amp;Updates suchen</translation>
    </message>
    <message>
        <source>Latest &amp;News</source>
        <comment>[all]</comment>
        <translation>Aktuelle &amp;Neuigkeiten</translation>
    </message>
    <message>
        <source>&amp;About %1 ...</source>
        <comment>[all]</comment>
        <translation>Ü&amp;ber %1 ...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Progress Bar&lt;/b&gt;&lt;p&gt;Indicates time spent and remaining till a command is complete. Click the red cross button to cancel the command.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;b&gt;Fortschrittsanzeige&lt;/b&gt;&lt;p&gt;Zeigt die verstrichene und die verbleibende Zeit, bis ein Befehl abgeschlossen ist. Klicken Sie auf die Schaltfläche mit dem roten Kreuz, um den Befehl abzubrechen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>You have made unsaved changes that will be lost.
Do you wish to discard these changes?</source>
        <comment>[all]</comment>
        <translation>Sie haben Änderungen vorgenommen, die nicht gespeichert sind und verloren gehen.
Möchten Sie diese Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Exiting %1 ...</source>
        <comment>[all]</comment>
        <translation>%1 wird beendet ...</translation>
    </message>
    <message>
        <source>The cut-out could not be created</source>
        <comment>[ov3]</comment>
        <translation>Der Freisteller konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <comment>[all]</comment>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>%1 discarded</source>
        <comment>[all]</comment>
        <translation>%1 verworfen</translation>
    </message>
    <message>
        <source>Please save project and exit</source>
        <comment>[ov3]</comment>
        <translation>Bitte speichern Sie das Projekt und beenden Sie das Programm</translation>
    </message>
    <message>
        <source>&lt;p&gt;%1 has detected an internal error:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%2&lt;/center&gt;&lt;/p&gt;&lt;p&gt;while performing the operation:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%3&lt;/center&gt;&lt;/p&gt;</source>
        <comment>[all]</comment>
        <translation>&lt;p&gt;%1 hat einen internen Fehler festgestellt:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%2&lt;/center&gt;&lt;/p&gt;&lt;p&gt;bei folgendem Vorgang:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%3&lt;/center&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;If possible, you should Save your work in a&lt;br/&gt;Project File (%2) and then Exit.&lt;/p&gt;&lt;p&gt;When you restart %1, you can &lt;br/&gt;Load the Project File (%3) and&lt;br/&gt;continue with your work.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;Speichern Sie Ihre Arbeit nach Möglichkeit in einer&lt;br/&gt;Projektdatei (%2) und beenden Sie dann das Programm.&lt;/p&gt;&lt;p&gt;Nach dem Neustart von %1 können Sie &lt;br/&gt;die Projektdatei (%3) laden und&lt;br/&gt;Ihre Arbeit fortsetzen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Internal Error</source>
        <comment>[all]</comment>
        <translation>Interner Fehler</translation>
    </message>
    <message>
        <source>&lt;p&gt;Welcome to &lt;b&gt;%1&lt;/b&gt;&amp;mdash;%2.&lt;/p&gt;&lt;p&gt;&lt;b&gt;How to use the Tip Window?&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Point at an area of interest in the interface and hold for a couple of seconds. In this &lt;b&gt;Tip&lt;/b&gt; window you will find:&lt;/p&gt;&lt;p&gt;&lt;ul&gt;&lt;li&gt;A brief description of the area.&lt;/li&gt;&lt;li&gt;Details on how to use it.&lt;/li&gt;&lt;li&gt;Suggestions of what to consider doing next.&lt;/li&gt;&lt;li&gt;Link(s) to the manual for further reading.&lt;/li&gt;&lt;/ul&gt;&lt;/p&gt;</source>
        <comment>[tip]</comment>
        <translation>&lt;p&gt;Willkommen bei &lt;b&gt;%1&lt;/b&gt;&amp;mdash;%2.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Wie benutzt man das Tipp-Fenster?&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Zeigen Sie mit der Maus auf einen Bereich der Oberfläche und warten Sie ein paar Sekunden. In diesem &lt;b&gt;Tipp&lt;/b&gt;-Fenster finden Sie dann:&lt;/p&gt;&lt;p&gt;&lt;ul&gt;&lt;li&gt;Eine kurze Beschreibung des Bereichs.&lt;/li&gt;&lt;li&gt;Hinweise zur Bedienung.&lt;/li&gt;&lt;li&gt;Vorschläge für die nächsten Schritte.&lt;/li&gt;&lt;li&gt;Verweise auf das Handbuch zum Weiterlesen.&lt;/li&gt;&lt;/ul&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <comment>[all]</comment>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Image</source>
        <comment>[ov3]</comment>
        <translation>B&amp;ild</translation>
    </message>
    <message>
        <source>&amp;Brush</source>
        <comment>[ov3]</comment>
        <translation>&amp;Pinsel</translation>
    </message>
    <message>
        <source>&amp;Patch</source>
        <comment>[ov3]</comment>
        <translation>Be&amp;reich</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <comment>[all]</comment>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Screen Mode</source>
        <comment>[ov3]</comment>
        <translation>Bildschirmmodus</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Screen Mode&lt;/b&gt; (F)&lt;/p&gt;&lt;p&gt;You can choose from three screen modes, depending on which best suits your work-flow:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;&lt;b&gt;Standard Screen Mode&lt;/b&gt;: Shows the window title bar and menu in a re-sizable window (default).&lt;/li&gt;&lt;li&gt;&lt;b&gt;Full Screen with Menu Mode&lt;/b&gt;: Maximizes the working area while keeping all functionality&amp;mdash;the window title bar is hidden, while the menu and operating system task-bar remain visible.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Full Screen Mode&lt;/b&gt;: Maximizes the working area&amp;mdash;the window title bar, its menu, and the operating system task-bar are all hidden.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;You can swap Screen Modes by:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Toggling through them, using the &amp;lsquo;F&amp;rsquo; shortcut key.&lt;/li&gt;&lt;li&gt;Clicking a Screen Mode button at the bottom of the &lt;b&gt;Tool Palette&lt;/b&gt;.&lt;/li&gt;&lt;li&gt;Choosing from the &amp;lsquo;View&amp;rsquo; &amp;gt; &amp;lsquo;Screen Mode&amp;rsquo; menu.&lt;/li&gt;&lt;/ul&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Bildschirmmodus&lt;/b&gt; (F)&lt;/p&gt;&lt;p&gt;Sie können zwischen drei Bildschirmmodi wählen, je nachdem, welcher am besten zu Ihrer Arbeitsweise passt:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;&lt;b&gt;Standardmodus&lt;/b&gt;: Zeigt Titelleiste und Menü in einem Fenster mit veränderbarer Größe (Standard).&lt;/li&gt;&lt;li&gt;&lt;b&gt;Vollbild mit Menü&lt;/b&gt;: Vergrößert die Arbeitsfläche, ohne auf Funktionen zu verzichten&amp;mdash;die Titelleiste ist ausgeblendet, Menü und Taskleiste des Betriebssystems bleiben sichtbar.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Vollbild&lt;/b&gt;: Vergrößert die Arbeitsfläche&amp;mdash;Titelleiste, Menü und Taskleiste des Betriebssystems sind ausgeblendet.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Sie wechseln den Bildschirmmodus so:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Mit der Taste &amp;lsquo;F&amp;rsquo; durch die Modi schalten.&lt;/li&gt;&lt;li&gt;Auf eine Bildschirmmodus-Schaltfläche unten in der &lt;b&gt;Werkzeugpalette&lt;/b&gt; klicken.&lt;/li&gt;&lt;li&gt;Im Menü &amp;lsquo;Ansicht&amp;rsquo; &amp;gt; &amp;lsquo;Bildschirmmodus&amp;rsquo; wählen.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Standard Screen Mode</source>
        <comment>[ov3]</comment>
        <translation>Standardmodus</translation>
    </message>
    <message>
        <source>Full Screen with Menu Mode</source>
        <comment>[ov3]</comment>
        <translation>Vollbild mit Menü</translation>
    </message>
    <message>
        <source>Full Screen Mode</source>
        <comment>[ov3]</comment>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <comment>[all]</comment>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <comment>[all]</comment>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <comment>[all]</comment>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Recent &amp;Files</source>
        <comment>[all]</comment>
        <translation>Zuletzt geöffnete &amp;Dateien</translation>
    </message>
    <message>
        <source>Recent Pro&amp;jects</source>
        <comment>[ov3]</comment>
        <translation>Zuletzt geöffnete Pro&amp;jekte</translation>
    </message>
    <message>
        <source>F5</source>
        <comment>[ov3]</comment>
        <translation>F5</translation>
    </message>
    <message>
        <source>Go To %1 Homepage</source>
        <comment>[ov3]</comment>
        <translation>Zur Homepage von %1</translation>
    </message>
    <message>
        <source>Workspace Resolution</source>
        <comment>[ov3]</comment>
        <translation>Arbeitsauflösung</translation>
    </message>
    <message>
        <source>Ctrl+Shift+K</source>
        <translation>Ctrl+Shift+K</translation>
    </message>
    <message>
        <source>Ctrl+Shift+D</source>
        <translation>Ctrl+Shift+D</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <comment>[tip]</comment>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>F6</source>
        <comment>[ov3]</comment>
        <translation>F6</translation>
    </message>
    <message>
        <source>F7</source>
        <comment>[ov3]</comment>
        <translation>F7</translation>
    </message>
    <message>
        <source>F8</source>
        <comment>[ov3]</comment>
        <translation>F8</translation>
    </message>
    <message>
        <source>Color Workspace</source>
        <comment>[ov3]</comment>
        <translation>Farb-Arbeitsfläche</translation>
    </message>
    <message>
        <source>C</source>
        <comment>[ov3]</comment>
        <translation>C</translation>
    </message>
    <message>
        <source>Options</source>
        <comment>[ov3]</comment>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Increase Brush Size</source>
        <comment>[ov3]</comment>
        <translation>Pinsel vergrößern</translation>
    </message>
    <message>
        <source>]</source>
        <comment>[ov3]</comment>
        <translation>]</translation>
    </message>
    <message>
        <source>Decrease Brush Size</source>
        <comment>[ov3]</comment>
        <translation>Pinsel verkleinern</translation>
    </message>
    <message>
        <source>[</source>
        <comment>[ov3]</comment>
        <translation>[</translation>
    </message>
    <message>
        <source>Creating the cut-out to apply...</source>
        <comment>[ov3]</comment>
        <translation>Freisteller zum Anwenden wird erstellt...</translation>
    </message>
    <message>
        <source>Save and Apply canceled</source>
        <comment>[ov3]</comment>
        <translation>Speichern und Anwenden abgebrochen</translation>
    </message>
    <message>
        <source>Saving cut-out %1...</source>
        <comment>[ov3]</comment>
        <translation>Freisteller %1 wird gespeichert...</translation>
    </message>
</context>
<context>
    <name>OvSourceImage</name>
    <message>
        <source>Sorry - could not open file %1</source>
        <comment>%1 is filename</comment>
        <translation>Die Datei %1 konnte leider nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The image has %1 x %2 pixels; the largest image that can be opened has %3 million pixels.</source>
        <translation>Das Bild hat %1 x %2 Pixel; das größte Bild, das sich öffnen lässt, hat %3 Millionen Pixel.</translation>
    </message>
    <message>
        <source>The image has %1 x %2 pixels and would need %3 MB of memory; this computer has %4 MB, and an image may take at most a quarter of it.</source>
        <translation>Das Bild hat %1 x %2 Pixel und bräuchte %3 MB Speicher; dieser Computer hat %4 MB, und ein Bild darf höchstens ein Viertel davon belegen.</translation>
    </message>
    <message>
        <source>The drawing takes too long to draw</source>
        <translation>Das Zeichnen der Zeichnung dauert zu lange</translation>
    </message>
    <message>
        <source>The image takes too long to decode</source>
        <translation>Das Dekodieren des Bildes dauert zu lange</translation>
    </message>
    <message>
        <source>The drawing needs more memory than %1 MB to draw; this computer has %2 MB, and an image may take at most a quarter of it.</source>
        <translation>Die Zeichnung braucht zum Zeichnen mehr Speicher als %1 MB; dieser Computer hat %2 MB, und ein Bild darf höchstens ein Viertel davon belegen.</translation>
    </message>
    <message>
        <source>The image needs more memory than %1 MB to decode; this computer has %2 MB, and an image may take at most a quarter of it.</source>
        <translation>Das Bild braucht zum Dekodieren mehr Speicher als %1 MB; dieser Computer hat %2 MB, und ein Bild darf höchstens ein Viertel davon belegen.</translation>
    </message>
    <message>
        <source>Loading file %1</source>
        <comment>[all]</comment>
        <translation>Datei %1 wird geladen</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <comment>[all]</comment>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>If you have Adobe Photoshop you could try loading the file into it, and applying the %1 filter there.</source>
        <translation>Falls Sie Adobe Photoshop haben, können Sie versuchen, die Datei dort zu laden und den Filter %1 anzuwenden.</translation>
    </message>
</context>
<context>
    <name>PanTool</name>
    <message>
        <source>&lt;p&gt;Use to drag and pan an image.&lt;/p&gt;&lt;p&gt;Press and hold the &amp;lsquo;space bar&amp;rsquo; on the keyboard at any time when working on the image to temporarily switch to the &lt;b&gt;%1&lt;/b&gt;; letting go of the space bar returns you to the tool you were using. Click and drag to pan image.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Zum Ziehen und Verschieben eines Bildes.&lt;/p&gt;&lt;p&gt;Halten Sie beim Arbeiten am Bild jederzeit die &amp;lsquo;Leertaste&amp;rsquo; gedrückt, um vorübergehend zum &lt;b&gt;%1&lt;/b&gt; zu wechseln; wenn Sie die Leertaste loslassen, kehren Sie zum vorherigen Werkzeug zurück. Klicken und ziehen Sie, um das Bild zu verschieben.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>PatchTools</name>
    <message>
        <source>&lt;p&gt;Use Patches where difficult mask selection and complex blending requirements are needed. Rectangle Patch creates a rectangular patch in the image.&lt;/p&gt;&lt;p&gt;Use Patches to:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Apply a different set of &lt;b&gt;Edge Finding&lt;/b&gt; and &lt;b&gt;Edge Blending&lt;/b&gt; options.&lt;/li&gt;&lt;li&gt;Allow the &lt;b&gt;Color Workspace&lt;/b&gt; to analyze and mask the area.&lt;/li&gt;&lt;li&gt;Constrain the actions of the masking brushes.&lt;/li&gt;&lt;li&gt;Protect mask selections.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Manipulation of Rectangle Patches:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;To create, click and drag the tool over the area you want to be in the Patch (the rectangle does not have to be precise&amp;mdash;you can adjust it later).&lt;/li&gt;&lt;li&gt;Click with the &lt;b&gt;Select Tool&lt;/b&gt; to activate (the Patch will be highlighted).&lt;/li&gt;&lt;li&gt;To deactivate press &lt;b&gt;Esc&lt;/b&gt;.&lt;/li&gt;&lt;li&gt;To delete, make it &amp;lsquo;active&amp;rsquo; and then press &lt;b&gt;Delete&lt;/b&gt;.&lt;/li&gt;&lt;li&gt;To move to another position, place the pointer inside the box, click and drag.&lt;/li&gt;&lt;li&gt;To re-size, drag a corner.&lt;/li&gt;&lt;li&gt;Double-click to make it full screen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Using Patches only after you have attempted the first pass of your cut-out using brushes.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Verwenden Sie Bereiche, wo eine schwierige Maskenauswahl und ein aufwendiger Übergang nötig sind. Der Rechteckbereich legt einen rechteckigen Bereich im Bild an.&lt;/p&gt;&lt;p&gt;Mit Bereichen können Sie:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Eigene Einstellungen für &lt;b&gt;Kantensuche&lt;/b&gt; und &lt;b&gt;Kantenübergang&lt;/b&gt; anwenden.&lt;/li&gt;&lt;li&gt;Die Fläche mit der &lt;b&gt;Farb-Arbeitsfläche&lt;/b&gt; analysieren und maskieren.&lt;/li&gt;&lt;li&gt;Die Wirkung der Maskierpinsel begrenzen.&lt;/li&gt;&lt;li&gt;Maskenauswahlen schützen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Arbeiten mit Rechteckbereichen:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Zum Anlegen ziehen Sie das Werkzeug über die Fläche, die zum Bereich gehören soll (das Rechteck muss nicht genau sein&amp;mdash;Sie können es später anpassen).&lt;/li&gt;&lt;li&gt;Zum Aktivieren mit dem &lt;b&gt;Auswahlwerkzeug&lt;/b&gt; klicken (der Bereich wird hervorgehoben).&lt;/li&gt;&lt;li&gt;Zum Deaktivieren &lt;b&gt;Esc&lt;/b&gt; drücken.&lt;/li&gt;&lt;li&gt;Zum Löschen den Bereich &amp;lsquo;aktivieren&amp;rsquo; und dann &lt;b&gt;Entf&lt;/b&gt; drücken.&lt;/li&gt;&lt;li&gt;Zum Verschieben den Zeiger in das Rechteck setzen, klicken und ziehen.&lt;/li&gt;&lt;li&gt;Zum Ändern der Größe an einer Ecke ziehen.&lt;/li&gt;&lt;li&gt;Doppelklicken, um ihn auf volle Bildgröße zu bringen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Verwenden Sie Bereiche erst, nachdem Sie einen ersten Durchgang Ihres Freistellers mit den Pinseln versucht haben.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Use Patches where difficult mask selection and complex blending requirements are needed. Polygon Patch creates a polygonal patch in the image.&lt;/p&gt;&lt;p&gt;Use Patches to:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Apply a different set of &lt;b&gt;Edge Finding&lt;/b&gt; and &lt;b&gt;Edge Blending&lt;/b&gt; options.&lt;/li&gt;&lt;li&gt;Allow the &lt;b&gt;Color Workspace&lt;/b&gt; to analyze and mask the area.&lt;/li&gt;&lt;li&gt;Constrain the actions of the masking brushes.&lt;/li&gt;&lt;li&gt;Protect mask selections.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Manipulation of Polygon Patches:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;To create, click to start; continue clicking to set the corners to the polygon; close the polygon by double-clicking (the polygon does not have to be precise&amp;mdash;you can adjust it later).&lt;/li&gt;&lt;li&gt;Click with the &lt;b&gt;Select Tool&lt;/b&gt; to activate (the Patch will be highlighted).&lt;/li&gt;&lt;li&gt;To deactivate press &lt;b&gt;Esc&lt;/b&gt;.&lt;/li&gt;&lt;li&gt;To delete, make sure it is &amp;lsquo;active&amp;rsquo; and then press &lt;b&gt;Delete&lt;/b&gt;.&lt;/li&gt;&lt;li&gt;To move to another position, place the pointer inside the box, click and drag.&lt;/li&gt;&lt;li&gt;To change the shape of a Polygonal Patch, click and drag a corner.&lt;/li&gt;&lt;li&gt;Double-click to make it full screen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Using Patches only after you have attempted the first pass of your cut-out using brushes.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Verwenden Sie Bereiche, wo eine schwierige Maskenauswahl und ein aufwendiger Übergang nötig sind. Der Polygonbereich legt einen vieleckigen Bereich im Bild an.&lt;/p&gt;&lt;p&gt;Mit Bereichen können Sie:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Eigene Einstellungen für &lt;b&gt;Kantensuche&lt;/b&gt; und &lt;b&gt;Kantenübergang&lt;/b&gt; anwenden.&lt;/li&gt;&lt;li&gt;Die Fläche mit der &lt;b&gt;Farb-Arbeitsfläche&lt;/b&gt; analysieren und maskieren.&lt;/li&gt;&lt;li&gt;Die Wirkung der Maskierpinsel begrenzen.&lt;/li&gt;&lt;li&gt;Maskenauswahlen schützen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Arbeiten mit Polygonbereichen:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Zum Anlegen klicken Sie für den Anfang, setzen mit weiteren Klicks die Ecken des Polygons und schließen es mit einem Doppelklick (das Polygon muss nicht genau sein&amp;mdash;Sie können es später anpassen).&lt;/li&gt;&lt;li&gt;Zum Aktivieren mit dem &lt;b&gt;Auswahlwerkzeug&lt;/b&gt; klicken (der Bereich wird hervorgehoben).&lt;/li&gt;&lt;li&gt;Zum Deaktivieren &lt;b&gt;Esc&lt;/b&gt; drücken.&lt;/li&gt;&lt;li&gt;Zum Löschen sicherstellen, dass der Bereich &amp;lsquo;aktiv&amp;rsquo; ist, und dann &lt;b&gt;Entf&lt;/b&gt; drücken.&lt;/li&gt;&lt;li&gt;Zum Verschieben den Zeiger in das Polygon setzen, klicken und ziehen.&lt;/li&gt;&lt;li&gt;Um die Form eines Polygonbereichs zu ändern, an einer Ecke klicken und ziehen.&lt;/li&gt;&lt;li&gt;Doppelklicken, um ihn auf volle Bildgröße zu bringen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Verwenden Sie Bereiche erst, nachdem Sie einen ersten Durchgang Ihres Freistellers mit den Pinseln versucht haben.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Use Patches where difficult mask selection and complex blending requirements are needed. Patch Brush creates an unconstrained Patch by &amp;lsquo;painting&amp;rsquo; an area in the image.&lt;/p&gt;&lt;p&gt;Use Patches to:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Apply a different set of &lt;b&gt;Edge Finding&lt;/b&gt; and &lt;b&gt;Edge Blending&lt;/b&gt; options.&lt;/li&gt;&lt;li&gt;Allow the &lt;b&gt;Color Workspace&lt;/b&gt; to analyze and mask the area.&lt;/li&gt;&lt;li&gt;Constrain the actions of the masking brushes.&lt;/li&gt;&lt;li&gt;Protect mask selections.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Manipulation of Brushed Patches:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;To create, simply paint over the pixels you want to be in the Patch.&lt;/li&gt;&lt;li&gt;Click with the &lt;b&gt;Select Tool&lt;/b&gt; to activate (the Patch will be highlighted).&lt;/li&gt;&lt;li&gt;To deactivate press &lt;b&gt;Esc&lt;/b&gt;.&lt;/li&gt;&lt;li&gt;To delete, make it &amp;lsquo;active&amp;rsquo; and then press &lt;b&gt;Delete&lt;/b&gt;.&lt;/li&gt;&lt;li&gt;Double-click to make it full screen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Note:&lt;/i&gt;&lt;/b&gt; You cannot adjust the shape or move a Brushed Patch once it is created (unlike a Rectangular or Polygonal Patch).&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Using Patches only after you have attempted the first pass of your cut-out using brushes.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Verwenden Sie Bereiche, wo eine schwierige Maskenauswahl und ein aufwendiger Übergang nötig sind. Der Bereichspinsel legt einen frei geformten Bereich an, indem Sie eine Fläche im Bild &amp;lsquo;bemalen&amp;rsquo;.&lt;/p&gt;&lt;p&gt;Mit Bereichen können Sie:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Eigene Einstellungen für &lt;b&gt;Kantensuche&lt;/b&gt; und &lt;b&gt;Kantenübergang&lt;/b&gt; anwenden.&lt;/li&gt;&lt;li&gt;Die Fläche mit der &lt;b&gt;Farb-Arbeitsfläche&lt;/b&gt; analysieren und maskieren.&lt;/li&gt;&lt;li&gt;Die Wirkung der Maskierpinsel begrenzen.&lt;/li&gt;&lt;li&gt;Maskenauswahlen schützen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Arbeiten mit gemalten Bereichen:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Zum Anlegen malen Sie einfach über die Pixel, die zum Bereich gehören sollen.&lt;/li&gt;&lt;li&gt;Zum Aktivieren mit dem &lt;b&gt;Auswahlwerkzeug&lt;/b&gt; klicken (der Bereich wird hervorgehoben).&lt;/li&gt;&lt;li&gt;Zum Deaktivieren &lt;b&gt;Esc&lt;/b&gt; drücken.&lt;/li&gt;&lt;li&gt;Zum Löschen den Bereich &amp;lsquo;aktivieren&amp;rsquo; und dann &lt;b&gt;Entf&lt;/b&gt; drücken.&lt;/li&gt;&lt;li&gt;Doppelklicken, um ihn auf volle Bildgröße zu bringen.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Hinweis:&lt;/i&gt;&lt;/b&gt; Form und Lage eines gemalten Bereichs lassen sich nach dem Anlegen nicht mehr ändern (anders als bei einem Rechteck- oder Polygonbereich).&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Verwenden Sie Bereiche erst, nachdem Sie einen ersten Durchgang Ihres Freistellers mit den Pinseln versucht haben.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Use the Forced Edge Tool to add edges to an image.&lt;/p&gt;&lt;p&gt;You may find this necessary in cases where there is too little contrast between the part of the image you are cutting out and the background.&lt;/p&gt;&lt;p&gt;Control the width of blend of the Forced Edge using the feather adjustment.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Note:&lt;/i&gt;&lt;/b&gt; This adjustment applies to &lt;b&gt;&lt;i&gt;all&lt;/i&gt;&lt;/b&gt; forced edges in the image.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Think of the Forced Edge as an edge of &amp;lsquo;last resort&amp;rsquo;. It works like edges shown on the edge overlay&amp;mdash;preventing masks made with the Local Brush from flooding through it. You should ensure the Forced Edge touches other edges so the flooding is contained.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Mit dem Werkzeug für erzwungene Kanten fügen Sie einem Bild Kanten hinzu.&lt;/p&gt;&lt;p&gt;Das kann nötig sein, wenn der Kontrast zwischen dem freizustellenden Bildteil und dem Hintergrund zu gering ist.&lt;/p&gt;&lt;p&gt;Die Breite des Übergangs an der erzwungenen Kante steuern Sie mit der Einstellung für die weiche Kante.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Hinweis:&lt;/i&gt;&lt;/b&gt; Diese Einstellung gilt für &lt;b&gt;&lt;i&gt;alle&lt;/i&gt;&lt;/b&gt; erzwungenen Kanten im Bild.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Betrachten Sie die erzwungene Kante als &amp;lsquo;letzten Ausweg&amp;rsquo;. Sie wirkt wie die in der Kantenüberlagerung angezeigten Kanten&amp;mdash;mit dem lokalen Pinsel gemalte Masken fließen nicht über sie hinaus. Achten Sie darauf, dass die erzwungene Kante an andere Kanten anschließt, damit die Füllung eingegrenzt bleibt.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>PipetteTool</name>
    <message>
        <source>Pick a color from the image.</source>
        <translation>Eine Farbe aus dem Bild aufnehmen.</translation>
    </message>
</context>
<context>
    <name>Product</name>
    <message>
        <source>en/ov_tutorials.html</source>
        <comment>[ov3]</comment>
        <translation>en/ov_tutorials.html</translation>
    </message>
    <message>
        <source>en/news/ov_3_latest_news.html</source>
        <comment>[ov3]</comment>
        <translation>en/news/ov_3_latest_news.html</translation>
    </message>
    <message>
        <source>the #1 rated masking and cut-out tool</source>
        <comment>[ov3]</comment>
        <translation>das führende Werkzeug zum Maskieren und Freistellen</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>The project could not be written.</source>
        <translation>Das Projekt konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Orvane Project</source>
        <comment>[ov3]Description of .qovp (project) files</comment>
        <translation>Orvane-Projekt</translation>
    </message>
    <message>
        <source>Keep Mask</source>
        <translation>Behalten-Maske</translation>
    </message>
    <message>
        <source>Delete Mask</source>
        <translation>Löschen-Maske</translation>
    </message>
    <message>
        <source>Blend Mask</source>
        <translation>Überblendmaske</translation>
    </message>
    <message>
        <source>Patch Protection</source>
        <translation>Bereichsschutz</translation>
    </message>
    <message>
        <source>Patch or Forced Edge</source>
        <translation>Bereich oder erzwungene Kante</translation>
    </message>
    <message>
        <source>Active Patch or Forced Edge</source>
        <translation>Aktiver Bereich oder aktive erzwungene Kante</translation>
    </message>
    <message>
        <source>Color Workspace Highlight</source>
        <translation>Hervorhebung der Farb-Arbeitsfläche</translation>
    </message>
    <message>
        <source>&lt;p&gt;%1 recently shutdown unexpectedly.&lt;br/&gt;Log files were saved in:&lt;/p&gt;&lt;p align=&apos;center&apos;&gt;&lt;font color=&apos;blue&apos;&gt;%2&lt;/font&gt;&lt;/p&gt;&lt;p&gt;Please help improve this product by emailing these files to:&lt;/p&gt;&lt;p align=&apos;center&apos;&gt;&lt;font color=&apos;blue&apos;&gt;%3&lt;/font&gt;&lt;/p&gt;&lt;p&gt;Thank you.&lt;/p&gt;</source>
        <translation>&lt;p&gt;%1 wurde kürzlich unerwartet beendet.&lt;br/&gt;Die Protokolldateien wurden gespeichert in:&lt;/p&gt;&lt;p align=&apos;center&apos;&gt;&lt;font color=&apos;blue&apos;&gt;%2&lt;/font&gt;&lt;/p&gt;&lt;p&gt;Bitte helfen Sie, dieses Produkt zu verbessern, indem Sie diese Dateien per E-Mail senden an:&lt;/p&gt;&lt;p align=&apos;center&apos;&gt;&lt;font color=&apos;blue&apos;&gt;%3&lt;/font&gt;&lt;/p&gt;&lt;p&gt;Vielen Dank.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Problem Reports Detected</source>
        <translation>Fehlerberichte gefunden</translation>
    </message>
</context>
<context>
    <name>RegionBlendOptsWidget</name>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A %2 method for edges with many contrasting colors, where the standard blending leaves a fringe.&lt;/p&gt;&lt;p&gt;Raising &lt;b&gt;%3&lt;/b&gt; gives a smoother edge at the cost of edge detail.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Ein Verfahren für den %2 an Kanten mit vielen kontrastierenden Farben, bei denen der normale Übergang einen Farbsaum hinterlässt.&lt;/p&gt;&lt;p&gt;Ein höherer Wert für &lt;b&gt;%3&lt;/b&gt; ergibt eine glattere Kante, kostet aber Kantendetails.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Helps with hair, fur and other fine detail against a busy background. It is much slower than the other methods, so use it in a Patch where it is needed.&lt;/p&gt;&lt;p&gt;Larger palettes (&lt;b&gt;%2&lt;/b&gt; and &lt;b&gt;%3&lt;/b&gt;) describe the colors more accurately but take longer; keep &lt;b&gt;%3&lt;/b&gt; low.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Hilft bei Haaren, Fell und anderen feinen Details vor unruhigem Hintergrund. Das Verfahren ist viel langsamer als die anderen; verwenden Sie es daher in einem Bereich, wo es gebraucht wird.&lt;/p&gt;&lt;p&gt;Größere Paletten (&lt;b&gt;%2&lt;/b&gt; und &lt;b&gt;%3&lt;/b&gt;) beschreiben die Farben genauer, brauchen aber länger; halten Sie &lt;b&gt;%3&lt;/b&gt; niedrig.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Keep Mask Color Palette Size</source>
        <translation>Palettengröße der Behalten-Maske</translation>
    </message>
    <message>
        <source>Delete Mask Color Palette Size</source>
        <translation>Palettengröße der Löschen-Maske</translation>
    </message>
    <message>
        <source>Edge Smoothness</source>
        <translation>Kantenglättung</translation>
    </message>
    <message>
        <source>Complex Hair Blending</source>
        <translation>Komplexer Haarübergang</translation>
    </message>
    <message>
        <source>Complex Edge Blending</source>
        <translation>Komplexer Kantenübergang</translation>
    </message>
    <message>
        <source>Check to use %1</source>
        <translation>Ankreuzen, um „%1“ zu verwenden</translation>
    </message>
    <message>
        <source>Adjust the smoothness for %1</source>
        <translation>Glättung für „%1“ einstellen</translation>
    </message>
    <message>
        <source>Sharp  </source>
        <translation>Scharf  </translation>
    </message>
    <message>
        <source>  Smooth</source>
        <translation>  Glatt</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Set the number of colors in keep palette of %1</source>
        <translation>Anzahl der Farben in der Behalten-Palette für „%1“ einstellen</translation>
    </message>
    <message>
        <source>Set the number of colors in delete palette of %1</source>
        <translation>Anzahl der Farben in der Löschen-Palette für „%1“ einstellen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>&lt;p&gt;%1 is much slower than the other types of blending.&lt;/p&gt;&lt;p&gt;We suggest working with the other types first and only use %1 locally where the quality of the mask is poor.&lt;/p&gt;</source>
        <translation>&lt;p&gt;„%1“ ist viel langsamer als die anderen Übergangsarten.&lt;/p&gt;&lt;p&gt;Wir empfehlen, zuerst mit den anderen Arten zu arbeiten und „%1“ nur örtlich dort einzusetzen, wo die Maske von schlechter Qualität ist.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Don&apos;t tell me again.</source>
        <translation>Nicht mehr anzeigen.</translation>
    </message>
</context>
<context>
    <name>RegionBrushTool</name>
    <message>
        <source>Patch Brush</source>
        <translation>Bereichspinsel</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
</context>
<context>
    <name>RegionPolyTool</name>
    <message>
        <source>Polygon Patch</source>
        <translation>Polygonbereich</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
</context>
<context>
    <name>RegionRectTool</name>
    <message>
        <source>Rectangle Patch</source>
        <translation>Rechteckbereich</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
</context>
<context>
    <name>RegionalProperties</name>
    <message>
        <source>Patch Properties</source>
        <translation>Bereichseigenschaften</translation>
    </message>
    <message>
        <source>No Active Patch</source>
        <translation>Kein aktiver Bereich</translation>
    </message>
    <message>
        <source>Protect Patch</source>
        <translation>Bereich schützen</translation>
    </message>
    <message>
        <source>Check to prevent mask(s) being changed in this Patch</source>
        <translation>Ankreuzen, damit die Masken in diesem Bereich nicht verändert werden</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Protect Patch&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Check the Protect Patch check box to prevent any further masking in that Patch. To edit a protected Patch uncheck the check box.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Turning on Protect Patch once you are satisfied with masking inside a Patch. Otherwise masking &lt;b&gt;Local&lt;/b&gt; and &lt;b&gt;Global&lt;/b&gt; masks outside the Patch will affect your mask selections in the Patch.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Bereich schützen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Kreuzen Sie das Kontrollkästchen Bereich schützen an, um weiteres Maskieren in diesem Bereich zu verhindern. Um einen geschützten Bereich zu bearbeiten, entfernen Sie das Häkchen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Schalten Sie Bereich schützen ein, sobald Sie mit der Maskierung in einem Bereich zufrieden sind. Sonst wirken &lt;b&gt;lokale&lt;/b&gt; und &lt;b&gt;globale&lt;/b&gt; Masken außerhalb des Bereichs auf Ihre Maskenauswahl im Bereich.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Analyze Patch Separately</source>
        <translation>Bereich getrennt analysieren</translation>
    </message>
    <message>
        <source>Modify Edge Finding settings for this Patch</source>
        <translation>Einstellungen der Kantensuche für diesen Bereich ändern</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Analyze Patch Separately&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Applies a separate set of &lt;b&gt;Edge Finding&lt;/b&gt; settings to a Patch&amp;mdash;rather than those for the whole image.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Bereich getrennt analysieren&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wendet auf einen Bereich eigene Einstellungen der &lt;b&gt;Kantensuche&lt;/b&gt; an&amp;mdash;statt der Einstellungen für das ganze Bild.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>SelectTool</name>
    <message>
        <source>Protect Mask: </source>
        <translation>Masken schützen: </translation>
    </message>
    <message>
        <source>Protect any existing %1 Mask</source>
        <translation>Vorhandene Maske „%1“ schützen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Protect %1 Mask&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Checking this prevents any existing &lt;b&gt;%1 Mask&lt;/b&gt; from being changed when using this brush.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Maske „%1“ schützen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Ist dies angekreuzt, bleibt jede vorhandene &lt;b&gt;Maske „%1“&lt;/b&gt; bei Verwendung dieses Pinsels unverändert.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Überblenden</translation>
    </message>
</context>
<context>
    <name>TestRenderTool</name>
    <message>
        <source>Preview Cut-out</source>
        <translation>Freisteller-Vorschau</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>&lt;p&gt;Preview part of the image as it will appear when the final cut-out is made.&lt;/p&gt;&lt;p&gt;Click and drag the tool over an area to preview. A test render (a &amp;lsquo;mini cut-out&amp;rsquo;) will appear in place of the selection. Click on the image or select a different tool to restore the mask view.&lt;/p&gt;&lt;p&gt;Using the &lt;b&gt;Preview Cut-out&lt;/b&gt; tool is a great way of testing and editing masks and edge blending as you go.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Zeigt einen Teil des Bildes so, wie er im fertigen Freisteller aussehen wird.&lt;/p&gt;&lt;p&gt;Ziehen Sie das Werkzeug über eine Fläche, um sie in der Vorschau zu sehen. Anstelle der Auswahl erscheint eine Probeberechnung (ein &amp;lsquo;Mini-Freisteller&amp;rsquo;). Klicken Sie in das Bild oder wählen Sie ein anderes Werkzeug, um wieder die Maskenansicht zu sehen.&lt;/p&gt;&lt;p&gt;Mit dem Werkzeug &lt;b&gt;Freisteller-Vorschau&lt;/b&gt; können Sie Masken und Kantenübergang schon während der Arbeit bequem prüfen und bearbeiten.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;You can also right click a previously made &lt;b&gt;Patch&lt;/b&gt; and select &lt;b&gt;Preview Cut-out&lt;/b&gt; and the area under the &lt;b&gt;Patch&lt;/b&gt; will be cut-out.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Sie können auch mit der rechten Maustaste auf einen zuvor angelegten &lt;b&gt;Bereich&lt;/b&gt; klicken und &lt;b&gt;Freisteller-Vorschau&lt;/b&gt; wählen; dann wird die Fläche unter dem &lt;b&gt;Bereich&lt;/b&gt; freigestellt.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>TipWindow</name>
    <message>
        <source>Tip</source>
        <translation>Tipp</translation>
    </message>
</context>
<context>
    <name>ToolOptions</name>
    <message>
        <source>Current Tool: %1</source>
        <translation>Aktuelles Werkzeug: %1</translation>
    </message>
</context>
<context>
    <name>ToolPalette</name>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
</context>
<context>
    <name>ViewOptions</name>
    <message>
        <source>Show edges found with current Edge Finding settings</source>
        <translation>Mit den aktuellen Einstellungen der Kantensuche gefundene Kanten anzeigen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt; (F2)&lt;/p&gt;&lt;p&gt;Shows the edges of the objects found in the image.&lt;/p&gt;&lt;p&gt;Objects will be flood-filled to their edges when you use the %2. Check / uncheck the tick box to show / hide the &lt;b&gt;Object Edges&lt;/b&gt;. Brushes work in the same manner independently of whether edges are being shown.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Hiding the edges when working with lots of small objects.&lt;/p&gt;%3</source>
        <translation>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt; (F2)&lt;/p&gt;&lt;p&gt;Zeigt die Kanten der im Bild gefundenen Objekte.&lt;/p&gt;&lt;p&gt;Bei Verwendung der %2 werden Objekte bis an ihre Kanten gefüllt. Setzen oder entfernen Sie das Häkchen, um die &lt;b&gt;Objektkanten&lt;/b&gt; ein- oder auszublenden. Die Pinsel arbeiten gleich, ob die Kanten angezeigt werden oder nicht.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Blenden Sie die Kanten aus, wenn Sie mit vielen kleinen Objekten arbeiten.&lt;/p&gt;%3</translation>
    </message>
    <message>
        <source>&lt;b&gt;Local&lt;/b&gt; and &lt;b&gt;Global Brushes&lt;/b&gt;</source>
        <translation>&lt;b&gt;lokalen&lt;/b&gt; und &lt;b&gt;globalen Pinsel&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Adjust opacity of mask(s)</source>
        <translation>Deckkraft der Maske(n) anpassen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Lower the opacity to allow more of the underlying image to show through the mask.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider:&lt;/i&gt;&lt;/b&gt; Using a nearly opaque mask can help you spot unmasked areas.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Verringern Sie die Deckkraft, damit mehr vom darunterliegenden Bild durch die Maske scheint.&lt;/p&gt;&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung:&lt;/i&gt;&lt;/b&gt; Mit einer fast deckenden Maske erkennen Sie leichter nicht maskierte Stellen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Workspace Resolution</source>
        <translation>Arbeitsauflösung</translation>
    </message>
    <message>
        <source> (Workspace:Source)</source>
        <translation> (Arbeitsfläche:Original)</translation>
    </message>
    <message>
        <source>&lt;p&gt;When loading the image into %1, the Workspace resolution (expressed as a ratio&amp;mdash;workspace pixels : original image pixels) is set automatically to maintain good operational speeds.&lt;/p&gt;&lt;p&gt;</source>
        <translation>&lt;p&gt;Beim Laden des Bildes in %1 wird die Auflösung der Arbeitsfläche (als Verhältnis ausgedrückt&amp;mdash;Pixel der Arbeitsfläche : Pixel des Originalbildes) automatisch so eingestellt, dass die Bearbeitung zügig bleibt.&lt;/p&gt;&lt;p&gt;</translation>
    </message>
    <message>
        <source>This may be manually overridden.</source>
        <translation>Sie lässt sich von Hand ändern.</translation>
    </message>
    <message>
        <source>A lower working resolution / higher ratio (e.g., 1:4) can speed up many operations, at a small cost to the accuracy of object finding.&lt;/p&gt;</source>
        <translation>Eine niedrigere Arbeitsauflösung bzw. ein höheres Verhältnis (z.&amp;nbsp;B. 1:4) kann viele Vorgänge beschleunigen, auf Kosten einer etwas geringeren Genauigkeit bei der Objektsuche.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;&lt;i&gt;Consider: &lt;/i&gt;&lt;/b&gt;When loading a very large image, cancel the loading process immediately and manually adjust the Workspace Resolution. This saves time waiting for the image to load and then adjusting the resolution.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;&lt;i&gt;Empfehlung: &lt;/i&gt;&lt;/b&gt;Brechen Sie beim Laden eines sehr großen Bildes den Ladevorgang sofort ab und stellen Sie die Arbeitsauflösung von Hand ein. So müssen Sie nicht erst warten, bis das Bild geladen ist, und dann die Auflösung anpassen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;&lt;i&gt;Note:&lt;/i&gt;&lt;/b&gt; The final cut-out always retains the resolution of the original image. If you change the workspace resolution any existing &lt;b&gt;Masks&lt;/b&gt; %1 will &lt;b&gt;&lt;i&gt;be deleted&lt;/i&gt;&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;&lt;i&gt;Hinweis:&lt;/i&gt;&lt;/b&gt; Der fertige Freisteller behält immer die Auflösung des Originalbildes. Wenn Sie die Arbeitsauflösung ändern, werden vorhandene &lt;b&gt;Masken&lt;/b&gt; %1 &lt;b&gt;&lt;i&gt;gelöscht&lt;/i&gt;&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>and &lt;b&gt;Patches&lt;/b&gt;</source>
        <translation>und &lt;b&gt;Bereiche&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>ZeCmdAnalyseImage</name>
    <message>
        <source>Finding Edges in Patch...</source>
        <comment>[ov3]</comment>
        <translation>Kanten im Bereich werden gesucht...</translation>
    </message>
    <message>
        <source>Finding Edges in Image...</source>
        <translation>Kanten im Bild werden gesucht...</translation>
    </message>
</context>
<context>
    <name>ZeCmdAutoFill</name>
    <message>
        <source>Auto-Filling...</source>
        <translation>Wird automatisch gefüllt...</translation>
    </message>
</context>
<context>
    <name>ZeCmdBeginSession</name>
    <message>
        <source>Beginning Session...</source>
        <translation>Sitzung wird begonnen...</translation>
    </message>
</context>
<context>
    <name>ZeCmdBeginSubSession</name>
    <message>
        <source>Beginning Sub-Session...</source>
        <comment>[ov3]</comment>
        <translation>Teilsitzung wird begonnen...</translation>
    </message>
</context>
<context>
    <name>ZeCmdDeleteStatusImage</name>
    <message>
        <source>Deleting Status Image...</source>
        <translation>Statusbild wird gelöscht...</translation>
    </message>
</context>
<context>
    <name>ZeCmdDespeckleSelection</name>
    <message>
        <source>Cleaning...</source>
        <translation>Wird bereinigt...</translation>
    </message>
</context>
<context>
    <name>ZeCmdEndSession</name>
    <message>
        <source>Ending Session...</source>
        <translation>Sitzung wird beendet...</translation>
    </message>
</context>
<context>
    <name>ZeCmdFinish</name>
    <message>
        <source>Finishing...</source>
        <translation>Wird abgeschlossen...</translation>
    </message>
</context>
<context>
    <name>ZeCmdGenerateMask</name>
    <message>
        <source>Creating Cut-out...</source>
        <translation>Freisteller wird erstellt...</translation>
    </message>
</context>
<context>
    <name>ZeCmdInit</name>
    <message>
        <source>Initializing...</source>
        <translation>Wird initialisiert...</translation>
    </message>
</context>
<context>
    <name>ZeCmdNewStatusImage</name>
    <message>
        <source>Creating New Status Image...</source>
        <translation>Neues Statusbild wird erstellt...</translation>
    </message>
</context>
<context>
    <name>ZeCmdNumAvailableUndoRedo</name>
    <message>
        <source>Examining undo stack...</source>
        <translation>Rückgängig-Liste wird geprüft...</translation>
    </message>
</context>
<context>
    <name>ZeCmdProtect</name>
    <message>
        <source>Protecting Patch...</source>
        <comment>[ov3]</comment>
        <translation>Bereich wird geschützt...</translation>
    </message>
</context>
<context>
    <name>ZeCmdRedo</name>
    <message>
        <source>Redoing...</source>
        <translation>Wird wiederhergestellt...</translation>
    </message>
</context>
<context>
    <name>ZeCmdSelect</name>
    <message>
        <source>Brushing...</source>
        <translation>Pinselstrich wird ausgeführt...</translation>
    </message>
    <message>
        <source>Making Selection...</source>
        <translation>Auswahl wird erstellt...</translation>
    </message>
    <message>
        <source>Creating Forced Edge...</source>
        <comment>[ov3]</comment>
        <translation>Erzwungene Kante wird erstellt...</translation>
    </message>
    <message>
        <source>Use the &lt;b&gt;Apply&lt;/b&gt; button to analyze the patch</source>
        <comment>[tip,ov3]</comment>
        <translation>Analysieren Sie den Bereich mit der Schaltfläche &lt;b&gt;Anwenden&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Brushing failed because no segmentation was available. Apply some Edge Detection options to create a segmentation</source>
        <comment>[tip]</comment>
        <translation>Der Pinselstrich ist fehlgeschlagen, weil keine Segmentierung vorhanden war. Wenden Sie Optionen der Kantensuche an, um eine Segmentierung zu erzeugen</translation>
    </message>
</context>
<context>
    <name>ZeCmdSetStatus</name>
    <message>
        <source>Setting Status Image...</source>
        <translation>Statusbild wird gesetzt...</translation>
    </message>
</context>
<context>
    <name>ZeCmdUndo</name>
    <message>
        <source>Undoing...</source>
        <translation>Wird rückgängig gemacht...</translation>
    </message>
</context>
<context>
    <name>ZembraCommand</name>
    <message>
        <source>Out of memory</source>
        <comment>description of Zembra Library error</comment>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Zembra library fault</source>
        <comment>description of Zembra Library error</comment>
        <translation>Fehler in der Zembra-Bibliothek</translation>
    </message>
    <message>
        <source>&lt;p&gt;The image engine refused this operation:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%1&lt;/center&gt;&lt;/p&gt;&lt;p&gt;Nothing was changed.&lt;/p&gt;</source>
        <comment>[ov3]</comment>
        <translation>&lt;p&gt;Die Bild-Engine hat diesen Vorgang abgelehnt:&lt;/p&gt;&lt;p&gt;&lt;center&gt;%1&lt;/center&gt;&lt;/p&gt;&lt;p&gt;Es wurde nichts geändert.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>&lt;p&gt;Use to zoom in (or out) of the image:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;&lt;b&gt;&lt;i&gt;Zoom In&lt;/i&gt;&lt;/b&gt;: Click.&lt;/li&gt;&lt;li&gt;&lt;b&gt;&lt;i&gt;Zoom Out&lt;/i&gt;&lt;/b&gt;: Hold down the &lt;b&gt;Alt&lt;/b&gt; key and click.&lt;/li&gt;&lt;li&gt;&lt;b&gt;&lt;i&gt;Marquee (Box) Zoom&lt;/i&gt;&lt;/b&gt;: Click and drag.&lt;/li&gt;&lt;/ul&gt;</source>
        <comment>[tip]</comment>
        <translation>&lt;p&gt;Zum Vergrößern (oder Verkleinern) des Bildes:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;&lt;b&gt;&lt;i&gt;Vergrößern&lt;/i&gt;&lt;/b&gt;: Klicken.&lt;/li&gt;&lt;li&gt;&lt;b&gt;&lt;i&gt;Verkleinern&lt;/i&gt;&lt;/b&gt;: Die &lt;b&gt;Alt&lt;/b&gt;-Taste gedrückt halten und klicken.&lt;/li&gt;&lt;li&gt;&lt;b&gt;&lt;i&gt;Auswahlrahmen-Zoom&lt;/i&gt;&lt;/b&gt;: Klicken und ziehen.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;You can also use the &lt;b&gt;Navigator&lt;/b&gt; window as an alternative way to adjust zoom and panning of the whole image.&lt;/p&gt;</source>
        <comment>[tip]</comment>
        <translation>&lt;p&gt;Alternativ können Sie Zoom und Ausschnitt des ganzen Bildes auch im Fenster &lt;b&gt;Navigator&lt;/b&gt; einstellen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Actual Pixels</source>
        <translation>Tatsächliche Pixel</translation>
    </message>
    <message>
        <source>Show image with no zoom</source>
        <translation>Bild ohne Zoom anzeigen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Actual Pixels&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Shows your image in its original form, with no zoom.&lt;/p&gt;</source>
        <comment>[tip]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Tatsächliche Pixel&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Zeigt Ihr Bild in Originalgröße, ohne Zoom.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Fit Screen</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Zoom to fit image on screen</source>
        <translation>Bild in den Bildschirm einpassen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Fit Screen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Adjusts the size of your image, automatically, to fit on your screen.&lt;/p&gt;</source>
        <comment>[tip]</comment>
        <translation>&lt;p&gt;&lt;b&gt;Einpassen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Passt die Größe Ihres Bildes automatisch an den Bildschirm an.&lt;/p&gt;</translation>
    </message>
</context>
</TS>
