<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>lumidrop::AccessibleControls</name>
    <message>
        <source>Select</source>
        <extracomment>A screen reader&apos;s action on a swatch: mark it.</extracomment>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>Marks this swatch</source>
        <translation>Marque cet échantillon</translation>
    </message>
    <message>
        <source>Use colour</source>
        <extracomment>A screen reader&apos;s action on a swatch: the same as dropping it on the colour panel.</extracomment>
        <translation>Utiliser la couleur</translation>
    </message>
    <message>
        <source>Makes this swatch&apos;s colour the current colour</source>
        <translation>Fait de la couleur de cet échantillon la couleur courante</translation>
    </message>
    <message>
        <source>Store colour</source>
        <extracomment>A screen reader&apos;s action on a swatch: the same as dropping the colour panel on it.</extracomment>
        <translation>Enregistrer la couleur</translation>
    </message>
    <message>
        <source>Stores the current colour in this swatch</source>
        <translation>Enregistre la couleur courante dans cet échantillon</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A screen reader&apos;s action on the link: open the project&apos;s web page.</extracomment>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Opens the web page</source>
        <translation>Ouvre la page web</translation>
    </message>
</context>
<context>
    <name>lumidrop::FailureReport</name>
    <message>
        <source>.</source>
        <extracomment>Ends a failure&apos;s message that has no full stop of its own, before the choices below.</extracomment>
        <translation>.</translation>
    </message>
    <message>
        <source>Press OK to ignore and risk data corruption.</source>
        <extracomment>The failure box&apos;s first choice: its OK button goes on with the program. &quot;OK&quot; is the button&apos;s caption as Qt translates it.</extracomment>
        <translation>Appuyez sur OK pour ignorer l’erreur, au risque de corrompre des données.</translation>
    </message>
    <message>
        <source>Press Cancel to kill the program.</source>
        <extracomment>The failure box&apos;s second choice: its Cancel button ends the program at once. &quot;Cancel&quot; is the button&apos;s caption as Qt translates it.</extracomment>
        <translation>Appuyez sur Annuler pour arrêter le programme immédiatement.</translation>
    </message>
    <message>
        <source>Unable to open file &quot;%1&quot;</source>
        <extracomment>A failure reading the settings file; %1 is its name.</extracomment>
        <translation>Impossible d’ouvrir le fichier « %1 »</translation>
    </message>
    <message>
        <source>Unable to create file &quot;%1&quot;</source>
        <extracomment>A failure writing the settings file; %1 is its name.</extracomment>
        <translation>Impossible de créer le fichier « %1 »</translation>
    </message>
    <message>
        <source>XML file has wrong root element name</source>
        <extracomment>The settings file is XML with another root element than CONFIG.</extracomment>
        <translation>Le fichier XML n’a pas le bon élément racine</translation>
    </message>
    <message>
        <source>In &apos;%1&apos; (line %2 pos %3): %4</source>
        <extracomment>The settings file is not well-formed XML: %1 is the file&apos;s name, %2 the line, %3 the character, %4 the XML parser&apos;s reason (in English).</extracomment>
        <translation>Dans « %1 » (ligne %2, position %3) : %4</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid integer</source>
        <extracomment>A stored number that does not read; %1 is the text found.</extracomment>
        <translation>« %1 » n’est pas un entier valide</translation>
    </message>
    <message>
        <source>Failed to get raw image from device</source>
        <extracomment>The screen could not be copied for a sniff.</extracomment>
        <translation>Impossible d’obtenir l’image de l’écran</translation>
    </message>
    <message>
        <source>Failed to get raw image from bitmap</source>
        <extracomment>The copy of the screen could not be read for a sniff.</extracomment>
        <translation>Impossible de lire l’image de la copie d’écran</translation>
    </message>
    <message>
        <source>Invalid horizontal pixel index %1</source>
        <extracomment>A pixel outside the screen&apos;s copy; %1 is its column.</extracomment>
        <translation>Indice de pixel horizontal non valide : %1</translation>
    </message>
    <message>
        <source>Invalid vertical pixel index %1</source>
        <extracomment>A pixel outside the screen&apos;s copy; %1 is its row.</extracomment>
        <translation>Indice de pixel vertical non valide : %1</translation>
    </message>
    <message>
        <source>Cannot open the resource %1</source>
        <extracomment>A picture built into the program is missing; %1 is its name.</extracomment>
        <translation>Impossible d’ouvrir la ressource %1</translation>
    </message>
    <message>
        <source>The resource %1 is not a usable cursor</source>
        <extracomment>The eyedropper cursor built into the program is damaged; %1 is its name.</extracomment>
        <translation>La ressource %1 n’est pas un curseur utilisable</translation>
    </message>
    <message>
        <source>The resource %1 is not a usable bitmap</source>
        <extracomment>The Sniff button&apos;s picture built into the program is damaged; %1 is its name.</extracomment>
        <translation>La ressource %1 n’est pas une image utilisable</translation>
    </message>
    <message>
        <source>Unknown failure</source>
        <extracomment>A failure that carries no message of its own.</extracomment>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>lumidrop::MainWindow</name>
    <message>
        <source>Lumidrop - The Lumidrop</source>
        <extracomment>The main window&apos;s title: the program&apos;s name, a dash and its byline. &quot;Lumidrop&quot; is a name and stays as it is.</extracomment>
        <translation>Lumidrop - Le Lumidrop</translation>
    </message>
    <message>
        <source>Red</source>
        <extracomment>Caption of the red channel&apos;s slider and spin box (0 to 255); also their accessible name.</extracomment>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>Caption of the green channel&apos;s slider and spin box (0 to 255); also their accessible name.</extracomment>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Blue</source>
        <extracomment>Caption of the blue channel&apos;s slider and spin box (0 to 255); also their accessible name.</extracomment>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Odrenvale&apos;s Open Source Software</source>
        <extracomment>The link at the bottom of the window; a click opens the project&apos;s web page. Odrenvale is the publisher&apos;s name.</extracomment>
        <translation>Logiciels libres d’Odrenvale</translation>
    </message>
    <message>
        <source>Web</source>
        <extracomment>Caption of the field with the web colour code (#RRGGBB, as in HTML and CSS): short, a word or an abbreviation that fits beside the field.</extracomment>
        <translation>Web</translation>
    </message>
    <message>
        <source>Dec</source>
        <extracomment>Caption of the field with the colour&apos;s decimal code (one number, 0 to 16777215): an abbreviation of &quot;decimal&quot;, as short as the English.</extracomment>
        <translation>Déc</translation>
    </message>
    <message>
        <source>Pick Color</source>
        <extracomment>Button that opens the colour chooser dialog to choose the current colour.</extracomment>
        <translation>Nuancier</translation>
    </message>
    <message>
        <source>Sniff</source>
        <extracomment>Button that freezes the screen and picks the colour of the pixel clicked (an eyedropper). A short verb: it shares its button with an icon.</extracomment>
        <translation>Pipette</translation>
    </message>
    <message>
        <source>Decimal code</source>
        <extracomment>What a screen reader calls the field with the colour&apos;s decimal code.</extracomment>
        <translation>Code décimal</translation>
    </message>
    <message>
        <source>Web code</source>
        <extracomment>What a screen reader calls the field with the web colour code (#RRGGBB).</extracomment>
        <translation>Code web</translation>
    </message>
    <message>
        <source>Current colour</source>
        <extracomment>What a screen reader calls the panel that shows the current colour.</extracomment>
        <translation>Couleur courante</translation>
    </message>
    <message>
        <source>Lumidrop badge</source>
        <extracomment>What a screen reader calls the program&apos;s badge picture beside the link.</extracomment>
        <translation>Badge de Lumidrop</translation>
    </message>
    <message>
        <source>The current colour as a decimal number; Enter applies it</source>
        <translation>La couleur courante sous forme de nombre décimal ; Entrée l’applique</translation>
    </message>
    <message>
        <source>The current colour as #RRGGBB; Enter applies it</source>
        <extracomment>#RRGGBB is the code&apos;s form and stays as it is.</extracomment>
        <translation>La couleur courante sous la forme #RRGGBB ; Entrée l’applique</translation>
    </message>
    <message>
        <source>Freezes the screen to take the colour of a pixel</source>
        <translation>Fige l’écran pour prendre la couleur d’un pixel</translation>
    </message>
    <message>
        <source>Opens the colour chooser</source>
        <translation>Ouvre le sélecteur de couleur</translation>
    </message>
    <message>
        <source>Opens the project&apos;s web page</source>
        <translation>Ouvre la page web du projet</translation>
    </message>
    <message>
        <source>Swatch %1</source>
        <extracomment>What a screen reader calls one of the ten colour swatches; %1 is its number, 1 to 10.</extracomment>
        <translation>Échantillon %1</translation>
    </message>
    <message>
        <source>Choose a color</source>
        <extracomment>Title of the colour chooser dialog.</extracomment>
        <translation>Choisir une couleur</translation>
    </message>
    <message>
        <source>From 0 to 255</source>
        <extracomment>A screen reader&apos;s description of a colour channel&apos;s slider and spin box, said after their name and role (&quot;Red slider 0&quot;): the range of the channel&apos;s values.</extracomment>
        <translation>De 0 à 255</translation>
    </message>
</context>
<context>
    <name>lumidrop::SniffWindow</name>
    <message>
        <source>Pick a colour from the screen</source>
        <extracomment>What a screen reader calls the full-screen window of a sniff, said as it opens.</extracomment>
        <translation>Prélever une couleur à l&apos;écran</translation>
    </message>
    <message>
        <source>Release a mouse button to take the colour of the pixel under the pointer. To leave without picking, close this window with the desktop&apos;s close key, such as Alt+F4.</source>
        <extracomment>Said after the name as the sniff window opens. Alt+F4 is the usual close key; keep it as the desktop names it.</extracomment>
        <translation>Relâchez un bouton de la souris pour prendre la couleur du pixel sous le pointeur. Pour quitter sans prélever, fermez cette fenêtre avec la touche de fermeture du bureau, par exemple Alt+F4.</translation>
    </message>
</context>
</TS>
