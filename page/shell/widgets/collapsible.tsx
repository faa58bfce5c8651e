import * as CollapsiblePrimitive from '@radix-ui/react-collapsible';

// No classes of their own: the screen styles them. While closed, the content element stays (hidden)
// but renders no children, so whatever they held leaves the document.
export const Collapsible = CollapsiblePrimitive.Root;
export const CollapsibleTrigger = CollapsiblePrimitive.Trigger;
export const CollapsibleContent = CollapsiblePrimitive.Content;
